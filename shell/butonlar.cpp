#include "shell/butonlar.h"

#include "platform/engine.h"
#include "platform/link_opener.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "scene/names.h"
#include "shell/ad_manager.h"

namespace velora::shell {
butonlar::butonlar(std::string storeLink) : storeLink_(std::move(storeLink)) {}

void butonlar::start() {
    tap = engine().findActive<platform::Sound>(scene::kTap);
}

void butonlar::tapSound() {
    // "Tap" normally outlives this screen; the handle keeps a screen that
    // drops it from playing a destroyed sound.
    if (platform::Sound* sound = tap.get()) {
        sound->play();
    }
}

void butonlar::navigate(int screen) {
    engine().requestLoad(screen);
    tapSound();
}

void butonlar::basla() {
    navigate(scene::kGameScreen);
}

void butonlar::geri() {
    navigate(scene::kMenuScreen);
}

void butonlar::hakkinda() {
    tapSound();
}

void butonlar::oner() {
    navigate(scene::kSuggestionScreen);
}

void butonlar::Yuksekskorlar() {
    navigate(scene::kLeaderboardScreen);
}

void butonlar::playstore() {
    // Only a web address of the store is handed to the desktop; anything else
    // (a file path, another scheme) could open something the player never chose.
    if (!storeLink_.starts_with("https://")) {
        engine().log().warning("navigation", "Store link is not an https:// address; not opened");
    } else if (platform::LinkOpener* links = engine().links()) {
        links->open(storeLink_);
    }
    tapSound();
}

void butonlar::PrizeButton() {
    if (auto* manager = engine().findActive<ADManager>(scene::kAdManager)) {
        manager->ShowRewarded();
    }
}

}  // namespace velora::shell
