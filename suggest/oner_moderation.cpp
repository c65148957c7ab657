#include <utility>

#include "platform/color.h"
#include "platform/contract.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/widgets.h"
#include "protocol/endpoints.h"
#include "protocol/replies.h"
#include "protocol/url_builder.h"
#include "suggest/oner.h"

namespace velora::suggest {
namespace {

constexpr const char* kDevIdKey = "DevID";
// Drawn ids have eight digits: the upper bound is exclusive.
constexpr std::int32_t kFirstDevId = 10000000;
// The largest id drawn is therefore 99999998.
constexpr std::int32_t kDevIdBound = 99999999;

}  // namespace

void oner::start() {
    platform::expectBound("oner", {{"soru", soru},
                                   {"kontrolsoru", kontrolsoru},
                                   {"dogru", dogru},
                                   {"kontroldogru", kontroldogru},
                                   {"y1", y1},
                                   {"kontroly1", kontroly1},
                                   {"y2", y2},
                                   {"kontroly2", kontroly2},
                                   {"y3", y3},
                                   {"kontroly3", kontroly3},
                                   {"gonder", gonder},
                                   {"onayla", onayla},
                                   {"yanlis", yanlis},
                                   {"soruldu", soruldu},
                                   {"atla", atla},
                                   {"durum", durum},
                                   {"kontroldurum", kontroldurum},
                                   {"kontrolpanel", kontrolpanel}});
    devid = engine().settings().getInt(kDevIdKey);
    // 1, 0 and below all mean "no id yet", not only a missing key.
    if (devid < 2) {
        devid = engine().random().range(kFirstDevId, kDevIdBound);
        engine().settings().setInt(kDevIdKey, devid);
    } else {
        engine().log().info("moderation", std::to_string(devid));
    }
    kontrolSiradaki();
}

void oner::kontrolbuton() {
    kontrolpanel->setActive(true);
}

void oner::kontrolgeri() {
    kontrolpanel->setActive(false);
}

void oner::vOnayla() {
    sorugotur(soruJC.id, std::string(protocol::kApproveVote));
}

void oner::vYanlis() {
    sorugotur(soruJC.id, std::string(protocol::kWrongVote));
}

void oner::vSoruldu() {
    sorugotur(soruJC.id, std::string(protocol::kAlreadyAskedVote));
}

void oner::vAtla() {
    sorugotur(soruJC.id, std::string(protocol::kSkipVote));
}

// Switches the four vote buttons together, so no vote can be pressed while a fetch or another vote
// is under way.
void oner::setButtonStatus(bool val) {
    onayla->setInteractable(val);
    yanlis->setInteractable(val);
    soruldu->setInteractable(val);
    atla->setInteractable(val);
}

void oner::kontrolSiradaki() {
    object().run(fetching());
}

platform::Sequence oner::fetching() {
    kontroldurum->setText("Getiriliyor...");
    kontroldurum->setColor(platform::kGray);
    setButtonStatus(false);
    const std::string url = protocol::UrlBuilder(kontrolURL).bareInteger(devid).url();
    const platform::HttpOutcome outcome = co_await engine().http().get(url);
    if (!outcome.error.empty()) {
        setButtonStatus(false);
        kontroldurum->setText("Bağlantı Hatası!");
        kontroldurum->setColor(platform::kRed);
        co_return;
    }
    engine().log().info("moderation", outcome.body);
    // The server answers with nothing when no question waits for this
    // device; "Getiriliyor..." would then read as a hang.
    if (outcome.body.empty()) {
        showNothingToReview();
        co_return;
    }
    std::optional<soruClass> record = readSoruClass(outcome.body);
    // An unreadable body leaves everything as it was: still fetching, votes off.
    if (!record) {
        co_return;
    }
    soruJC = std::move(*record);
    kontrolsoru->setText(soruJC.soru);
    kontroldogru->setText(soruJC.dogru);
    kontroly1->setText(soruJC.y1);
    kontroly2->setText(soruJC.y2);
    kontroly3->setText(soruJC.y3);
    setButtonStatus(true);
    kontroldurum->setText("Getirildi!");
    kontroldurum->setColor(platform::kGreen);
}

void oner::showNothingToReview() {
    soruJC = {};
    kontrolsoru->setText("");
    kontroldogru->setText("");
    kontroly1->setText("");
    kontroly2->setText("");
    kontroly3->setText("");
    kontroldurum->setText("Şu an incelenecek soru yok!");
    kontroldurum->setColor(platform::kGreen);
}

void oner::sorugotur(std::int32_t soruid, std::string olay) {
    object().run(voting(soruid, std::move(olay)));
}

platform::Sequence oner::voting(std::int32_t soruid, std::string olay) {
    setButtonStatus(false);
    const std::string url = protocol::UrlBuilder(goturURL)
                                .integer(protocol::kIdKey, soruid)
                                .word(protocol::kOlayKey, olay)
                                .integer(protocol::kDevIdKey, devid)
                                .url();
    auto request = engine().http().get(url);
    engine().log().info("moderation", url);
    // Only the body decides, whatever the status: the server ends an accepted
    // vote with "ok!", compared exactly, with nothing trimmed.
    const platform::HttpOutcome outcome = co_await request;
    // A body of "saved ok!" passes; "ok!" followed by a line break does not, and neither does an
    // empty body.
    if (outcome.body.ends_with(protocol::kVoteAccepted)) {
        // Starts a separate sequence and does not wait for it; this one ends right after.
        kontrolSiradaki();
        co_return;
    }
    // Keeps the colour of the "Getirildi!" before it.
    kontroldurum->setText("Gönderilemedi: Sunucu Hatası!");
}

}  // namespace velora::suggest
