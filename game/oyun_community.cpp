#include <algorithm>
#include <cmath>

#include "community/community.h"
#include "game/oyun.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/widgets.h"
#include "protocol/endpoints.h"
#include "protocol/question_key.h"
#include "protocol/url_builder.h"

namespace velora::game {

std::string oyun::questionKey(std::size_t row) const {
    // Taken before the row is marked asked: a built-in question goes by its text.
    return keys_.empty() ? protocol::builtInQuestionKey(sorular[row][kQuestionText]) : keys_[row];
}

void oyun::record(char outcome) {
    // From the clock, not `timer`: a press in the frame a question opens
    // comes before the step that moves `timer` off the pause's value.
    const float taken = engine().clock().now() - starttime;
    const int seconds =
        std::clamp(static_cast<int>(std::floor(taken)), 0, protocol::kMaxAnswerSeconds);
    cevaplar.push_back({mevcutanahtar, outcome, seconds});
    // A batch holds at most the server's number of answers: a long game
    // sends its last ones, which end on the answer that lost it.
    if (cevaplar.size() > protocol::kMaxAnswersPerGame) {
        cevaplar.erase(cevaplar.begin());
    }
}

bool oyun::reportsGo() const {
    return community_ != nullptr && community_->published.serverHasFeed();
}

void oyun::sendAnswers() {
    if (cevaplarGitti || cevaplar.empty() || !reportsGo()) {
        return;
    }
    cevaplarGitti = true;
    std::string batch;
    for (const Cevap& answer : cevaplar) {
        if (!batch.empty()) {
            batch += ',';
        }
        batch.append(answer.key)
            .append(1, ':')
            .append(1, answer.outcome)
            .append(1, ':')
            .append(std::to_string(answer.seconds));
    }
    community_->outbox.send(protocol::UrlBuilder(protocol::statsPrefix(baseUrl_))
                                .word(protocol::kAnswersKey, batch)
                                .url());
}

void oyun::showReport(bool shown) {
    const bool offered =
        shown && reportsGo() && !mevcutanahtar.empty() &&
        std::find(bildirilenler.begin(), bildirilenler.end(), mevcutanahtar) == bildirilenler.end();
    if (bildir != nullptr) {
        bildir->object().setActive(offered);
    }
    if (bildirNedenleri != nullptr) {
        bildirNedenleri->setActive(false);
    }
}

void oyun::soruyuBildir() {
    if (bildirNedenleri == nullptr) {
        return;
    }
    bildir->object().setActive(false);
    bildirNedenleri->setActive(true);
}

void oyun::bildirNeden(std::string_view neden) {
    if (bildirNedenleri == nullptr || !bildirNedenleri->active()) {
        return;
    }
    bildirNedenleri->setActive(false);
    bildirilenler.push_back(mevcutanahtar);
    object().run(reporting(mevcutanahtar, std::string(neden)));
}

platform::Sequence oyun::reporting(std::string key, std::string reason) {
    const std::string url = protocol::UrlBuilder(protocol::reportPrefix(baseUrl_))
                                .word(protocol::kQuestionKeyKey, key)
                                .word(protocol::kReasonKey, reason)
                                .url();
    const platform::HttpOutcome outcome = co_await engine().http().get(url);
    const bool sent = outcome.error.empty();
    if (!sent) {
        // Not counted: the player may try again.
        std::erase(bildirilenler, key);
        if (bitti->active() && key == mevcutanahtar) {
            bildir->object().setActive(true);
        }
    }
    // Beneath what the status line already says, never in its place; only
    // an earlier report's line gives way.
    std::string shown = durum->text();
    for (const std::string_view earlier : {kReportSent, kReportFailed}) {
        if (shown == earlier) {
            shown.clear();
        } else if (shown.ends_with("\n" + std::string(earlier))) {
            shown.resize(shown.size() - earlier.size() - 1);
        }
    }
    const std::string_view line = sent ? kReportSent : kReportFailed;
    durum->setText(shown.empty() ? std::string(line) : shown + "\n" + std::string(line));
}

}  // namespace velora::game
