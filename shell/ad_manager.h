#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_listeners.h"
#include "platform/ads/ad_requests.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace velora::platform::ads {
class AdSdk;
}

namespace velora::shell {

// Connects the game to the advertising SDK; lives on the object named
// "ADManager". When its screen starts it initialises the SDK for
// interstitials and rewarded videos and registers itself for both kinds of
// event. Every event but one writes a fixed log line; a finished rewarded
// video continues the lost game on the game screen.
//
// The SDK may raise events on its own thread. The log-only handlers run
// there; the reward is carried to the main loop through the engine's
// main-thread queue. A destroyed manager removes itself from the SDK first,
// so the SDK never calls it afterwards.
class ADManager final : public platform::Component,
                        public platform::ads::RewardedVideoListener,
                        public platform::ads::InterstitialListener,
                        public platform::ads::AdRequests {
  public:
    // The application key identifies the game to the SDK; it comes from the
    // settings. The SDK must outlive the manager.
    ADManager(platform::ads::AdSdk& sdk, std::string appKey);
    ~ADManager() override;

    void start() override;

    void ShowInterstitial() override;
    void ShowRewarded() override;

    void onRewardedVideoLoaded(bool isPrecache) override;
    void onRewardedVideoFailedToLoad() override;
    void onRewardedVideoShowFailed() override;
    void onRewardedVideoShown() override;
    void onRewardedVideoFinished(double amount, const std::optional<std::string>& name) override;
    void onRewardedVideoClosed(bool finished) override;
    void onRewardedVideoExpired() override;
    void onRewardedVideoClicked() override;

    void onInterstitialLoaded(bool isPrecache) override;
    void onInterstitialFailedToLoad() override;
    void onInterstitialShowFailed() override;
    void onInterstitialShown() override;
    void onInterstitialClosed() override;
    void onInterstitialClicked() override;
    void onInterstitialExpired() override;

  private:
    void show(int kind);
    void log(const char* line);
    // On the main loop: continue the game on the loaded game screen, if any.
    void grantContinue();

    platform::ads::AdSdk& sdk_;
    const std::string appKey_;
    // Made on the main loop with the manager; the SDK's thread only copies it.
    const platform::Handle<ADManager> self_{this};
};

}  // namespace velora::shell
