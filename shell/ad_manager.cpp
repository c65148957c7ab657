/*
 * Passes the game's requests for advertisements to the SDK and turns a finished rewarded video
 * into a continued game. start() must run before events can arrive, since it registers the
 * listeners. The reward takes two steps: onRewardedVideoFinished posts a task to the main-thread
 * queue, and that task calls grantContinue, which looks for the game. The remaining handlers go
 * straight to log().
 */
#include "shell/ad_manager.h"

#include "game/oyun.h"
#include "platform/ads/ad_sdk.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scene/names.h"

namespace velora::shell {

namespace ads = platform::ads;

ADManager::ADManager(ads::AdSdk& sdk, std::string appKey) : sdk_(sdk), appKey_(std::move(appKey)) {}

ADManager::~ADManager() {
    sdk_.removeRewardedVideoListener(this);
    sdk_.removeInterstitialListener(this);
}

void ADManager::start() {
    sdk_.initialise(appKey_, ads::kInterstitialAndRewardedVideo);
    sdk_.muteVideosWhenCallVolumeMuted(true);
    sdk_.setRewardedVideoListener(this);
    sdk_.setInterstitialListener(this);
}

void ADManager::ShowInterstitial() {
    show(ads::kInterstitial);
}

void ADManager::ShowRewarded() {
    show(ads::kRewardedVideo);
}

void ADManager::show(int kind) {
    // A request made while nothing of this kind is loaded is dropped, not remembered for later.
    if (sdk_.isLoaded(kind)) {
        sdk_.show(kind);
    }
}

// The amount and the name are ignored: any finished video is worth one continue.
void ADManager::onRewardedVideoFinished(double, const std::optional<std::string>&) {
    // Runs on the SDK's thread: nothing here may touch the screen. The task
    // holds a handle, since the manager may be gone before the queue drains.
    engine().mainThread().post([self = self_] {
        if (ADManager* manager = self.get()) {
            manager->grantContinue();
        }
    });
}

void ADManager::grantContinue() {
    // Looked up when the task runs, not when the video finished, so a player who has left the game
    // screen by then gets no continue.
    game::oyun* game = engine().findActive<game::oyun>(scene::kCanvas);
    if (game == nullptr) {
        return;
    }
    // The sequence is run by the manager's object although it belongs to the game, so the game's
    // lifetime is handed along with it.
    object().run(game->odulDevamEt(), {game->lifetime()});
    // Counted only when a game was found to continue.
    game->gosterilenOdulluReklamSayisi += 1;
}

void ADManager::log(const char* line) {
    engine().log().info("ads", line);
}

void ADManager::onRewardedVideoLoaded(bool) {
    log("Video loaded");
}
void ADManager::onRewardedVideoFailedToLoad() {
    log("Video failed");
}
void ADManager::onRewardedVideoShowFailed() {
    log("Video show failed");
}
void ADManager::onRewardedVideoShown() {
    log("Video shown");
}
void ADManager::onRewardedVideoClosed(bool) {
    log("Video closed");
}
void ADManager::onRewardedVideoExpired() {
    log("Video expired");
}
void ADManager::onRewardedVideoClicked() {
    log("Video clicked");
}

void ADManager::onInterstitialLoaded(bool) {
    log("Interstitial loaded");
}
void ADManager::onInterstitialFailedToLoad() {
    log("Failed to load");
}
void ADManager::onInterstitialShowFailed() {
    log("Failed to show");
}
void ADManager::onInterstitialShown() {
    log("Shown");
}
void ADManager::onInterstitialClosed() {
    log("Closed");
}
void ADManager::onInterstitialClicked() {
    log("Interstitial clicked");
}
void ADManager::onInterstitialExpired() {
    log("Expired");
}

}  // namespace velora::shell
