#pragma once

#include <string>
#include <string_view>

namespace velora::platform::ads {

class InterstitialListener;
class RewardedVideoListener;

// Kind codes; initialisation takes a bit set of them.
inline constexpr int kInterstitial = 3;
inline constexpr int kRewardedVideo = 128;
inline constexpr int kInterstitialAndRewardedVideo = kInterstitial | kRewardedVideo;

// True for an application key of the form the ad network issues: 48
// lowercase hexadecimal characters.
constexpr bool isApplicationKey(std::string_view key) {
    if (key.size() != 48) {
        return false;
    }
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The advertising SDK as the advertising manager sees it. After initialise
// the SDK loads every kind in the set by itself and keeps one of each ready.
//
// Listeners: at most one of each kind is registered; registering replaces the
// previous one. The SDK may call a listener from any thread. Once a remove
// call returns, the SDK is not inside a call to that listener and starts no
// new one, so a listener may be destroyed right after removing itself. A
// listener must not remove itself from inside one of its own events.
class AdSdk {
  public:
    virtual ~AdSdk() = default;

    virtual void initialise(const std::string& appKey, int kinds) = 0;
    virtual void muteVideosWhenCallVolumeMuted(bool mute) = 0;
    virtual void setRewardedVideoListener(RewardedVideoListener* listener) = 0;
    virtual void setInterstitialListener(InterstitialListener* listener) = 0;
    // Forget the listener if it is the registered one; another listener that
    // registered since stays.
    virtual void removeRewardedVideoListener(const RewardedVideoListener* listener) = 0;
    virtual void removeInterstitialListener(const InterstitialListener* listener) = 0;
    // True when an advertisement of the kind (one code, not a set) is ready.
    virtual bool isLoaded(int kind) = 0;
    // Shows one advertisement of the kind; false when it could not start.
    virtual bool show(int kind) = 0;
};

}  // namespace velora::platform::ads
