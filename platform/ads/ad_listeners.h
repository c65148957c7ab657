#pragma once

#include <optional>
#include <string>

namespace velora::platform::ads {

// Rewarded-video events. The SDK calls these on a thread of its own choosing,
// possibly not the main loop's; an implementation must be ready for that.
// The declaration order is the slot order the advertising manager relies on.
class RewardedVideoListener {
  public:
    virtual void onRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void onRewardedVideoFailedToLoad() = 0;
    virtual void onRewardedVideoShowFailed() = 0;
    virtual void onRewardedVideoShown() = 0;
    virtual void onRewardedVideoFinished(double amount, const std::optional<std::string>& name) = 0;
    virtual void onRewardedVideoClosed(bool finished) = 0;
    virtual void onRewardedVideoExpired() = 0;
    virtual void onRewardedVideoClicked() = 0;

  protected:
    ~RewardedVideoListener() = default;
};

// Interstitial events, with the same threading as the rewarded-video ones.
class InterstitialListener {
  public:
    virtual void onInterstitialLoaded(bool isPrecache) = 0;
    virtual void onInterstitialFailedToLoad() = 0;
    virtual void onInterstitialShowFailed() = 0;
    virtual void onInterstitialShown() = 0;
    virtual void onInterstitialClosed() = 0;
    virtual void onInterstitialClicked() = 0;
    virtual void onInterstitialExpired() = 0;

  protected:
    ~InterstitialListener() = default;
};

}  // namespace velora::platform::ads
