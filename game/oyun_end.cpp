#include "game/oyun.h"

#include "platform/ads/ad_requests.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "scene/names.h"

namespace velora::game {
namespace {

constexpr platform::Color kCompletionColour{0.1f, 0.7f, 0.1f, 1};
constexpr std::int32_t kMostRewardedContinues = 3;

}  // namespace

platform::Sequence oyun::oyunbitti() {
    co_await platform::wait(1.5);
    bittipuan->setText(std::to_string(puan));
    showInterstitial();
    bitti->setActive(true);
    showReport(true);
    if (gosterilenOdulluReklamSayisi < kMostRewardedContinues) {
        odulEkran->setActive(true);
    } else {
        // No continue is left: the game is over.
        sendAnswers();
    }
}

platform::Sequence oyun::sorularbitti() {
    co_await platform::wait(0.5);
    bittipuan->setText(std::to_string(puan));
    durum->setText("Tebrikler! Bütün soruları bildiniz, soru önerebilirsiniz!");
    durum->setColor(kCompletionColour);
    showInterstitial();
    bitti->setActive(true);
    sendAnswers();
}

platform::Sequence oyun::odulDevamEt() {
    co_await platform::wait(0.1);
    bitti->setActive(false);
    odulEkran->setActive(false);
    showReport(false);
    object().run(odulSonraki());
}

platform::Sequence oyun::odulSonraki() {
    co_await platform::wait(0.8);
    artipuanText->setText("");
    colourOptions(platform::kBlack);
    siradaki();
}

void oyun::showInterstitial() {
    // The manager is looked up each time; a game screen without one simply
    // shows no advertisement.
    if (auto* ads = engine().findActive<platform::ads::AdRequests>(scene::kAdManager)) {
        ads->ShowInterstitial();
    }
}

}  // namespace velora::game
