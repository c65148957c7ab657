#pragma once

#include <functional>
#include <string>

namespace velora::platform::ads {

enum class AdShowing { Nothing, Interstitial, RewardedVideo };

// What shows of an advertisement right now.
struct AdOverlay {
    AdShowing showing = AdShowing::Nothing;
    std::string headline;
    std::string body;
    // Interstitial: seconds until the close control is offered. Rewarded
    // video: seconds until the reward. 0 once that moment has come.
    double secondsLeft = 0;
    bool closeOffered = false;
    // Rewarded video only: it played to its end, so closing keeps the reward.
    bool rewardEarned = false;
};

// An ad network that leaves drawing its advertisements to the game, which
// shows them above the screen with widgets of its own: what shows now, and
// the player's two controls on it. A phone's SDK draws its own and has none.
// All operations may be called from any thread.
class AdDisplay {
  public:
    virtual ~AdDisplay() = default;

    virtual AdOverlay overlay() const = 0;
    // What kind shows, for the many frames that need no more than that.
    virtual AdShowing showing() const { return overlay().showing; }
    // The player's close control. An interstitial closes once its close
    // control is offered; a rewarded video closes at any time, and before
    // its end that forfeits the reward. False when nothing closed.
    virtual bool pressClose() = 0;
    // The player clicked the advertisement; false when nothing shows.
    virtual bool pressOverlay() = 0;
    // Whether a rewarded video is loaded, so the control that asks for one
    // can look ready or not.
    virtual bool videoReady() const = 0;
    // Calls `watcher` each time an advertisement starts or stops showing,
    // on the thread that showed or closed it, after the change; one watcher
    // at a time, and null for none. What shows needs no asking meanwhile.
    virtual void watchShowing(std::function<void()> watcher) = 0;
};

}  // namespace velora::platform::ads
