#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_display.h"
#include "platform/ads/ad_listeners.h"
#include "platform/ads/ad_sdk.h"
#include "platform/ads/listener_slot.h"

namespace velora::platform {
class Log;
}

namespace velora::platform::ads {

// One of the advertisements the local network shows, for the app itself.
struct HouseAd {
    std::string headline;
    std::string body;
};

// How the local network behaves; the app fills it from its configuration.
// Negative or non-finite durations count as 0 and rates are clamped to 0..1.
struct LocalAdSettings {
    // What the advertisements say, shown in turn; with none they say nothing.
    std::vector<HouseAd> houseAds;
    // False: every load fails, as when the network has nothing for the app.
    bool fill = true;
    // Seconds from initialisation, or from the end of a show, until the
    // next advertisement of that kind is ready.
    double loadDelay = 2;
    // Seconds after a failed load before the next attempt.
    double retryDelay = 30;
    // Chance, from 0 to 1, that a load fails although there is fill, and
    // that showing a loaded advertisement fails.
    double loadFailureRate = 0;
    double showFailureRate = 0;
    // Seconds a loaded advertisement stays ready; 0 keeps it until shown.
    double expiry = 0;
    // Seconds an interstitial shows before it offers its close control.
    double interstitialCloseDelay = 3;
    // Length of a rewarded video; the reward comes at its end.
    double rewardedLength = 10;
    double rewardAmount = 1;
    std::string rewardName = "devam";
    // Seed of the failure draws, so that a run can be repeated.
    std::uint64_t seed = 1;
};

// RealTime: the network's own thread keeps time with the steady clock.
// Manual: time moves only through advance(), for tests and scenario scripts.
// Frames: time moves through advance() as with Manual, and the network has
// no thread: the events an operation makes due are raised inside it, on the
// caller's thread, for a host without threads (the browser's frame loop).
enum class AdClock { RealTime, Manual, Frames };

// The desktop's ad network: house advertisements, no network traffic, and
// the game draws what shows.
//
// After initialise it loads each kind of the set after `loadDelay`; a shown
// advertisement is replaced by a fresh load once it closes. Every listener
// event is raised on the network's own thread, as a phone SDK would (with
// AdClock::Frames, on the caller's).
//
// All operations may be called from any thread. Those that change state
// return after the events they cause at the current time have been raised,
// so a caller on the main loop sees them posted before its next frame (not
// when called from inside a listener event, where they return at once).
// The network must outlive every listener registered with it.
class LocalAdNetwork final : public AdSdk, public AdDisplay {
  public:
    LocalAdNetwork(LocalAdSettings settings, AdClock clock, Log& log);
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;
    ~LocalAdNetwork() override;

    // --- the SDK ---
    // A key that is not 48 lowercase hexadecimal characters is refused with
    // one log line and nothing loads. Initialising again keeps what is loaded.
    void initialise(const std::string& appKey, int kinds) override;
    void muteVideosWhenCallVolumeMuted(bool mute) override;
    void setRewardedVideoListener(RewardedVideoListener* listener) override;
    void setInterstitialListener(InterstitialListener* listener) override;
    void removeRewardedVideoListener(const RewardedVideoListener* listener) override;
    void removeInterstitialListener(const InterstitialListener* listener) override;
    bool isLoaded(int kind) override;
    // False, with no event, when the kind is not loaded or something already
    // shows; false with a show-failed event when the show fails.
    bool show(int kind) override;

    // --- the display ---
    AdOverlay overlay() const override;
    AdShowing showing() const override { return showing_.load(); }
    bool pressClose() override;
    bool pressOverlay() override;
    bool videoReady() const override;
    void watchShowing(std::function<void()> watcher) override;

    // --- steering, for scenario scripts and tests ---
    // Every load that completes from now on fills (true) or fails (false).
    void setFill(bool fill);
    // The next show fails, whatever the failure rate.
    void failNextShow();
    // Every load in progress completes now (and fails without fill); false
    // when none was in progress.
    bool completeLoads();
    // A rewarded video reaches its end now: it earns its reward (the
    // finished event) and stays on screen until it is closed, as when its
    // length has run. False when no rewarded video shows or it already ended.
    bool playToEnd();
    // playToEnd() and then closed at once; an interstitial is closed. False
    // when nothing shows.
    bool finish();
    // The player closes whatever shows at once: a rewarded video forfeits its
    // reward. False when nothing shows.
    bool closeEarly();
    // The loaded advertisement of the kind expires; false when none is loaded.
    bool expire(int kind);
    // Moves a Manual clock on and raises what fell due; a RealTime clock
    // ignores it.
    void advance(double seconds);

    // Seconds since the network was made, on its clock.
    double now() const;
    bool mutesVideosWhenCallVolumeMuted() const;

  private:
    enum class LoadState { Off, Loading, Ready };
    struct KindSlot {
        int code;
        LoadState state = LoadState::Off;
        // Bumped by every change, so that an outdated timer does nothing.
        std::uint64_t epoch = 0;
    };
    using Event = std::function<void()>;
    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void(std::vector<Event>&)> action;
    };

    double nowLocked() const;
    // Keeps nextDue_ to the heap's top.
    void noteNextDue();
    KindSlot* slotFor(int kind);
    bool roll(double rate);
    void schedule(double delay, std::function<void(std::vector<Event>&)> action);
    void raiseNow(Event event);
    void startLoad(KindSlot& slot, double delay);
    void completeLoad(KindSlot& slot, std::vector<Event>& events);
    // IfOffered: as the player's close control, which an interstitial offers
    // only after its delay. Always: as a script or the video's end closes it.
    enum class Closing { IfOffered, Always };
    bool closeShowing(Closing closing);
    bool endVideo();
    Event loadedEvent(int kind);
    Event failedToLoadEvent(int kind);
    Event showFailedEvent(int kind);
    Event shownEvent(int kind);
    Event closedEvent(int kind, bool finished);
    Event clickedEvent(int kind);
    Event expiredEvent(int kind);
    Event finishedEvent();
    template <typename Listener, typename... Params, typename... Args>
    static Event notify(ListenerSlot<Listener>& slot, void (Listener::*operation)(Params...),
                        Args... args);
    // Waits until the network's thread has raised what is due now; without
    // a thread, raises it.
    void settle(std::unique_lock<std::mutex>& lock);
    // Tells the watcher that what shows changed, with the lock released.
    void tellShowingChanged(std::unique_lock<std::mutex>& lock);
    // The same from outside the lock; kept out of line, so that advance()
    // stays a few instructions in the frames where nothing falls due.
    [[gnu::noinline]] void settleNow();
    // Runs the timers due now, earliest first, raising their events.
    void raiseDue(std::unique_lock<std::mutex>& lock);
    void work();

    LocalAdSettings settings_;
    const AdClock clock_;
    Log& log_;
    const std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();

    ListenerSlot<RewardedVideoListener> rewardedListener_;
    ListenerSlot<InterstitialListener> interstitialListener_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    // Written by advance() alone. With the earliest due time beside it, a
    // step that makes nothing due returns without the lock and the worker's
    // wake-up: a script steps the clock every frame.
    std::atomic<double> manualNow_ = 0;
    std::atomic<double> nextDue_ = std::numeric_limits<double>::infinity();
    // A heap, earliest first and in scheduling order at equal times.
    std::vector<Timer> timers_;
    std::uint64_t timerOrder_ = 0;
    std::optional<double> runningTimerDue_;
    std::uint64_t requested_ = 0;
    std::uint64_t completed_ = 0;
    bool stopping_ = false;
    std::thread::id workerId_;

    KindSlot interstitial_{kInterstitial};
    KindSlot rewarded_{kRewardedVideo};
    bool mute_ = false;
    bool failNextShow_ = false;
    std::mt19937_64 random_;

    // Written with mutex_ held; read without it where nothing shows, as in
    // most frames, to answer overlay() at once.
    std::atomic<AdShowing> showing_ = AdShowing::Nothing;
    std::function<void()> showingWatcher_;
    std::uint64_t showId_ = 0;
    double shownAt_ = 0;
    bool rewardEarned_ = false;
    std::size_t houseAd_ = 0;

    std::thread worker_;
};

}  // namespace velora::platform::ads
