#include "game/oyun.h"

#include <string>

#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/widgets.h"
#include "protocol/endpoints.h"
#include "protocol/replies.h"
#include "protocol/signature.h"
#include "protocol/url_builder.h"

namespace velora::game {

void oyun::puangonder() {
    const std::string& name = nick->text();
    // Exact comparison: a name of blanks is a name.
    if (name.empty()) {
        durum->setText(std::string(kNameMissing));
        return;
    }
    PostScores(name, aynapuan - 11);
}

std::string oyun::Md5Sum(std::string_view strToEncrypt) const {
    return protocol::md5Signature(strToEncrypt);
}

// The name is taken by value and moved on, so the sequence owns its text while it waits for the
// reply.
void oyun::PostScores(std::string name, std::int32_t score) {
    object().run(submission(std::move(name), score));
}

platform::Sequence oyun::submission(std::string name, std::int32_t score) {
    // Disabled before the wait so that a second press cannot send again; only a connection error
    // enables it.
    gonder->setInteractable(false);
    // The parts are joined without separators: "ali" and 40 sign as "ali40" followed by the key.
    const std::string hash = Md5Sum(name + std::to_string(score) + secretKey);
    const std::string url = protocol::UrlBuilder(addScoreURL)
                                .text(protocol::kNameKey, name)
                                .integer(protocol::kScoreKey, score)
                                .word(protocol::kHashKey, hash)
                                .url();
    const platform::HttpOutcome outcome = co_await engine().http().get(url);
    // No colour is set here: every message keeps the status line's colour.
    if (!outcome.error.empty()) {
        durum->setText("İnternet Bağlantınızı Kontrol Edin!");
        gonder->setInteractable(true);
    } else if (outcome.body == protocol::kNotPlacedReply) {
        durum->setText("Puanınız Gönderildi!");
        gonder->setInteractable(false);
    } else {
        durum->setText(outcome.body + ". Oldunuz Tebrikler!");
        gonder->setInteractable(false);
    }
}

}  // namespace velora::game
