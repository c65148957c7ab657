#include "shell/butonlar.h"

#include "platform/engine.h"
#include "platform/link_opener.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "shell/ad_manager.h"

namespace velora::shell {
namespace {

constexpr int kMenu = 0;
constexpr int kGame = 1;
constexpr int kLeaderboard = 2;
constexpr int kSuggestion = 4;

}  // namespace

butonlar::butonlar(std::string storeLink) : storeLink_(std::move(storeLink)) {}

void butonlar::start() {
    platform::Object* tapObject = engine().findActive("Tap");
    if (tapObject == nullptr) {
        return;
    }
    tap = tapObject->get<platform::Sound>();
    if (tap != nullptr) {
        tapAlive_ = tap->lifetime();
    }
}

void butonlar::tapSound() {
    // "Tap" normally outlives this screen; the check keeps a screen that
    // drops it from playing a destroyed sound.
    if (tap != nullptr && !tapAlive_.expired()) {
        tap->play();
    }
}

void butonlar::navigate(int screen) {
    engine().requestLoad(screen);
    tapSound();
}

void butonlar::basla() {
    navigate(kGame);
}

void butonlar::geri() {
    navigate(kMenu);
}

void butonlar::hakkinda() {
    tapSound();
}

void butonlar::oner() {
    navigate(kSuggestion);
}

void butonlar::Yuksekskorlar() {
    navigate(kLeaderboard);
}

void butonlar::playstore() {
    // Only a web address of the store is handed to the desktop; anything else
    // (a file path, another scheme) could open something the player never chose.
    if (!storeLink_.starts_with("https://")) {
        engine().log().line("Store link is not an https:// address; not opened");
    } else if (platform::LinkOpener* links = engine().links()) {
        links->open(storeLink_);
    }
    tapSound();
}

void butonlar::PrizeButton() {
    platform::Object* managerObject = engine().findActive("ADManager");
    if (managerObject == nullptr) {
        return;
    }
    if (ADManager* manager = managerObject->get<ADManager>()) {
        manager->ShowRewarded();
    }
}

}  // namespace velora::shell
