/*
 * Simulates an ad network inside the game: loads, expiries and video ends are timers in one heap,
 * ordered by due time. Each kind has a slot that goes from Off to Loading to Ready, and back to
 * Off when its advertisement shows; closing that starts the next load. Calls that change this
 * state do so under mutex_, queue their events as timers due now, then call settle(), which raises
 * what is due on the caller's thread under the Frames clock and on the worker otherwise. Listeners
 * and the watcher run with mutex_ released, so they can query the network.
 */
#include "platform/ads/local_ad_network.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log.h"

namespace velora::platform::ads {
namespace {

// Negative, infinite and NaN lengths become 0. The heap depends on this: a NaN due time would have
// no place in its order.
double duration(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

// Clamps to 0..1, so 1.5 becomes 1, but an infinite or NaN chance becomes 0.
double rate(double chance) {
    return std::isfinite(chance) ? std::clamp(chance, 0.0, 1.0) : 0;
}

// The heap's order: whether `a` falls due after `b`.
template <typename Timer>
bool later(const Timer& a, const Timer& b) {
    return a.due > b.due || (a.due == b.due && a.order > b.order);
}

LocalAdSettings sanitised(LocalAdSettings settings) {
    settings.loadDelay = duration(settings.loadDelay);
    settings.retryDelay = duration(settings.retryDelay);
    settings.expiry = duration(settings.expiry);
    settings.interstitialCloseDelay = duration(settings.interstitialCloseDelay);
    settings.rewardedLength = duration(settings.rewardedLength);
    settings.loadFailureRate = rate(settings.loadFailureRate);
    settings.showFailureRate = rate(settings.showFailureRate);
    if (!std::isfinite(settings.rewardAmount)) {
        settings.rewardAmount = 0;
    }
    return settings;
}

}  // namespace

// random_ is seeded from settings_, so settings_ has to be declared before it in the class. The
// worker starts in the body, once the members it uses are initialised.
LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings, AdClock clock, Log& log)
    : settings_(sanitised(std::move(settings))), clock_(clock), log_(log), random_(settings_.seed) {
    if (clock_ != AdClock::Frames) {
        worker_ = std::thread([this] { work(); });
    }
}

LocalAdNetwork::~LocalAdNetwork() {
    {
        // Set under the lock so that the worker cannot test stopping_, miss the notification and
        // then sleep. Timers still queued are dropped, not raised.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// --- the SDK ---

void LocalAdNetwork::initialise(const std::string& appKey, int kinds) {
    if (!isApplicationKey(appKey)) {
        log_.warning(
            "ads",
            "Local ad network: the application key is not 48 lowercase hexadecimal characters; "
            "no advertisement will load");
        return;
    }
    std::unique_lock lock(mutex_);
    for (KindSlot* slot : {&interstitial_, &rewarded_}) {
        // All bits of the slot's code must be in the set: 131 & 3 is 3 and 131 & 128 is 128, so
        // 131 starts both kinds, while 128 & 3 is 0 and starts only the video. A slot already
        // loading or ready is left alone, so a repeated call does not restart it.
        if ((kinds & slot->code) == slot->code && slot->state == LoadState::Off) {
            startLoad(*slot, settings_.loadDelay);
        }
    }
    settle(lock);
}

void LocalAdNetwork::muteVideosWhenCallVolumeMuted(bool mute) {
    std::lock_guard lock(mutex_);
    mute_ = mute;
}

void LocalAdNetwork::setRewardedVideoListener(RewardedVideoListener* listener) {
    rewardedListener_.set(listener);
}

void LocalAdNetwork::setInterstitialListener(InterstitialListener* listener) {
    interstitialListener_.set(listener);
}

void LocalAdNetwork::removeRewardedVideoListener(const RewardedVideoListener* listener) {
    rewardedListener_.remove(listener);
}

void LocalAdNetwork::removeInterstitialListener(const InterstitialListener* listener) {
    interstitialListener_.remove(listener);
}

bool LocalAdNetwork::isLoaded(int kind) {
    std::lock_guard lock(mutex_);
    const KindSlot* slot = slotFor(kind);
    return slot != nullptr && slot->state == LoadState::Ready;
}

// Only one advertisement shows at a time, whichever kind it is. On success the slot stays Off
// until closeShowing() starts its next load.
bool LocalAdNetwork::show(int kind) {
    std::unique_lock lock(mutex_);
    KindSlot* slot = slotFor(kind);
    if (slot == nullptr || slot->state != LoadState::Ready || showing_ != AdShowing::Nothing) {
        return false;
    }
    // The forced failure is used up only by a show that passed the checks above, and it skips the
    // random draw.
    if (std::exchange(failNextShow_, false) || roll(settings_.showFailureRate)) {
        // The broken advertisement is dropped and a fresh one loads.
        raiseNow(showFailedEvent(kind));
        startLoad(*slot, settings_.loadDelay);
        settle(lock);
        return false;
    }
    slot->state = LoadState::Off;
    // Makes the expiry timer of the advertisement now showing stale.
    ++slot->epoch;
    showing_ = kind == kInterstitial ? AdShowing::Interstitial : AdShowing::RewardedVideo;
    const std::uint64_t id = ++showId_;
    shownAt_ = nowLocked();
    rewardEarned_ = false;
    if (!settings_.houseAds.empty()) {
        // Moves to the next house advertisement and wraps: with three of them, index 2 is followed
        // by 0.
        houseAd_ = (houseAd_ + 1) % settings_.houseAds.size();
    }
    raiseNow(shownEvent(kind));
    if (showing_ == AdShowing::RewardedVideo) {
        schedule(settings_.rewardedLength, [this, id](std::vector<Event>&) {
            // A video closed early leaves this timer in the heap. The id keeps it from ending a
            // later video before its time.
            if (showId_ == id) {
                endVideo();
            }
        });
    }
    settle(lock);
    tellShowingChanged(lock);
    return true;
}

// --- the display ---

AdOverlay LocalAdNetwork::overlay() const {
    AdOverlay view;
    // Read without the lock so that frames with no advertisement stay cheap; it is tested again
    // under the lock because it may close in between.
    if (showing_.load() == AdShowing::Nothing) {
        return view;
    }
    std::lock_guard lock(mutex_);
    view.showing = showing_;
    if (showing_ == AdShowing::Nothing) {
        return view;
    }
    if (!settings_.houseAds.empty()) {
        view.headline = settings_.houseAds[houseAd_].headline;
        view.body = settings_.houseAds[houseAd_].body;
    }
    const double shown = nowLocked() - shownAt_;
    if (showing_ == AdShowing::Interstitial) {
        // With a close delay of 5, two seconds after showing gives 3 left; from 5 on it is exactly
        // 0 and the close control is offered. closeShowing() applies the same limit.
        view.secondsLeft = std::max(0.0, settings_.interstitialCloseDelay - shown);
        view.closeOffered = view.secondsLeft == 0;
    } else {
        view.rewardEarned = rewardEarned_;
        // An earned reward forces 0, since playToEnd() can end the video before its length has
        // passed.
        view.secondsLeft = rewardEarned_ ? 0 : std::max(0.0, settings_.rewardedLength - shown);
        view.closeOffered = true;
    }
    return view;
}

bool LocalAdNetwork::pressClose() {
    std::unique_lock lock(mutex_);
    const bool closed = closeShowing(Closing::IfOffered);
    settle(lock);
    if (closed) {
        tellShowingChanged(lock);
    }
    return closed;
}

bool LocalAdNetwork::pressOverlay() {
    std::unique_lock lock(mutex_);
    if (showing_ == AdShowing::Nothing) {
        return false;
    }
    raiseNow(clickedEvent(showing_ == AdShowing::Interstitial ? kInterstitial : kRewardedVideo));
    settle(lock);
    return true;
}

bool LocalAdNetwork::videoReady() const {
    std::lock_guard lock(mutex_);
    return rewarded_.state == LoadState::Ready;
}

void LocalAdNetwork::watchShowing(std::function<void()> watcher) {
    std::lock_guard lock(mutex_);
    showingWatcher_ = std::move(watcher);
}

// Returns with the lock released, so it must be a caller's last use of guarded state. The watcher
// is copied first and called unlocked, which lets it call overlay() without deadlock.
void LocalAdNetwork::tellShowingChanged(std::unique_lock<std::mutex>& lock) {
    const std::function<void()> watcher = showingWatcher_;
    lock.unlock();
    if (watcher) {
        watcher();
    }
}

// --- steering ---

void LocalAdNetwork::setFill(bool fill) {
    std::lock_guard lock(mutex_);
    settings_.fill = fill;
}

void LocalAdNetwork::failNextShow() {
    std::lock_guard lock(mutex_);
    failNextShow_ = true;
}

// Restarts each pending load with no delay; the new epoch makes the old timer do nothing. True
// means a load was hurried, not that it succeeded: without fill it still fails and retries.
bool LocalAdNetwork::completeLoads() {
    std::unique_lock lock(mutex_);
    bool any = false;
    for (KindSlot* slot : {&interstitial_, &rewarded_}) {
        if (slot->state == LoadState::Loading) {
            startLoad(*slot, 0);
            any = true;
        }
    }
    settle(lock);
    return any;
}

// Earns the reward but leaves the video showing until something closes it.
bool LocalAdNetwork::playToEnd() {
    std::unique_lock lock(mutex_);
    const bool ended = endVideo();
    settle(lock);
    return ended;
}

bool LocalAdNetwork::finish() {
    std::unique_lock lock(mutex_);
    // Ends the video before closing it, so the finished event precedes the closed event and the
    // latter reports true. closeEarly() omits this step and so forfeits a reward not yet earned.
    endVideo();
    const bool closed = closeShowing(Closing::Always);
    settle(lock);
    if (closed) {
        tellShowingChanged(lock);
    }
    return closed;
}

bool LocalAdNetwork::closeEarly() {
    std::unique_lock lock(mutex_);
    const bool closed = closeShowing(Closing::Always);
    settle(lock);
    if (closed) {
        tellShowingChanged(lock);
    }
    return closed;
}

bool LocalAdNetwork::expire(int kind) {
    std::unique_lock lock(mutex_);
    KindSlot* slot = slotFor(kind);
    if (slot == nullptr || slot->state != LoadState::Ready) {
        return false;
    }
    raiseNow(expiredEvent(kind));
    startLoad(*slot, settings_.loadDelay);
    settle(lock);
    return true;
}

// Under RealTime the argument is ignored and only due timers are raised. Otherwise the clock moves
// forward, never back, and the lock is taken only if a timer has come due.
void LocalAdNetwork::advance(double seconds) {
    if (clock_ != AdClock::RealTime) {
        const double now = manualNow_.load() + duration(seconds);
        manualNow_.store(now);
        // A timer scheduled meanwhile from the old time is raised by the
        // settle of the call that scheduled it.
        if (nextDue_.load() > now) {
            return;
        }
    }
    settleNow();
}

void LocalAdNetwork::settleNow() {
    std::unique_lock lock(mutex_);
    settle(lock);
}

double LocalAdNetwork::now() const {
    std::lock_guard lock(mutex_);
    return nowLocked();
}

bool LocalAdNetwork::mutesVideosWhenCallVolumeMuted() const {
    std::lock_guard lock(mutex_);
    return mute_;
}

// --- inside; every function below runs with mutex_ held ---

double LocalAdNetwork::nowLocked() const {
    if (clock_ != AdClock::RealTime) {
        return manualNow_.load();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

LocalAdNetwork::KindSlot* LocalAdNetwork::slotFor(int kind) {
    if (kind == kInterstitial) {
        return &interstitial_;
    }
    if (kind == kRewardedVideo) {
        return &rewarded_;
    }
    return nullptr;
}

// Chances of 0 and 1 draw no number, so they leave the seeded random sequence where it was.
bool LocalAdNetwork::roll(double chance) {
    if (chance <= 0 || chance >= 1) {
        return chance >= 1;
    }
    return std::uniform_real_distribution<double>(0, 1)(random_) < chance;
}

void LocalAdNetwork::schedule(double delay, std::function<void(std::vector<Event>&)> action) {
    // A timer that schedules another counts from its own due time, so that
    // one long advance() gives the same events as many short ones.
    const double from = runningTimerDue_.value_or(nowLocked());
    timers_.push_back({from + delay, timerOrder_++, std::move(action)});
    std::push_heap(timers_.begin(), timers_.end(), later<Timer>);
    noteNextDue();
}

// Must follow every change to timers_, because advance() trusts this value without the lock.
// Infinity lets it return early when nothing is queued.
void LocalAdNetwork::noteNextDue() {
    nextDue_.store(timers_.empty() ? std::numeric_limits<double>::infinity() : timers_.front().due);
}

// Queued instead of called, because the caller holds mutex_. At equal due times scheduling order
// decides, so an event raised before startLoad() goes out before that load's result, even with a
// load delay of 0.
void LocalAdNetwork::raiseNow(Event event) {
    schedule(0,
             [event = std::move(event)](std::vector<Event>& events) { events.push_back(event); });
}

void LocalAdNetwork::startLoad(KindSlot& slot, double delay) {
    slot.state = LoadState::Loading;
    // Timers are never removed from the heap; each remembers the epoch it was made for and does
    // nothing once the slot has moved on.
    const std::uint64_t epoch = ++slot.epoch;
    schedule(delay, [this, &slot, epoch](std::vector<Event>& events) {
        if (slot.epoch == epoch && slot.state == LoadState::Loading) {
            completeLoad(slot, events);
        }
    });
}

void LocalAdNetwork::completeLoad(KindSlot& slot, std::vector<Event>& events) {
    if (!settings_.fill || roll(settings_.loadFailureRate)) {
        events.push_back(failedToLoadEvent(slot.code));
        // Keeps retrying after every failure, so a slot recovers by itself once fill returns.
        startLoad(slot, settings_.retryDelay);
        return;
    }
    slot.state = LoadState::Ready;
    const std::uint64_t epoch = ++slot.epoch;
    events.push_back(loadedEvent(slot.code));
    // An expiry of 0 means the advertisement stays ready until it is shown or expired by hand.
    if (settings_.expiry > 0) {
        schedule(settings_.expiry, [this, &slot, epoch](std::vector<Event>& expired) {
            if (slot.epoch == epoch && slot.state == LoadState::Ready) {
                expired.push_back(expiredEvent(slot.code));
                startLoad(slot, settings_.loadDelay);
            }
        });
    }
}

// Reached from both the video's timer and the steering calls; the rewardEarned_ test lets the
// finished event go out only once per video.
bool LocalAdNetwork::endVideo() {
    if (showing_ != AdShowing::RewardedVideo || rewardEarned_) {
        return false;
    }
    rewardEarned_ = true;
    raiseNow(finishedEvent());
    return true;
}

bool LocalAdNetwork::closeShowing(Closing closing) {
    switch (showing_.load()) {
        case AdShowing::Nothing:
            return false;
        case AdShowing::Interstitial:
            if (closing == Closing::IfOffered &&
                nowLocked() - shownAt_ < settings_.interstitialCloseDelay) {
                return false;
            }
            raiseNow(closedEvent(kInterstitial, true));
            startLoad(interstitial_, settings_.loadDelay);
            break;
        case AdShowing::RewardedVideo:
            // The event copies rewardEarned_ now, so a later show that resets the flag cannot
            // change what this close reports.
            raiseNow(closedEvent(kRewardedVideo, rewardEarned_));
            startLoad(rewarded_, settings_.loadDelay);
            break;
    }
    showing_ = AdShowing::Nothing;
    return true;
}

// Events are raised on the worker thread with mutex_ released, so they
// carry what they report instead of reading the state later.

template <typename Listener, typename... Params, typename... Args>
LocalAdNetwork::Event LocalAdNetwork::notify(ListenerSlot<Listener>& slot,
                                             void (Listener::*operation)(Params...), Args... args) {
    // The arguments are copied, but the listener is looked up when the event runs: one registered
    // since receives it, and with none registered the event is dropped.
    return [&slot, operation, args...] {
        slot.call([&](Listener& listener) { (listener.*operation)(args...); });
    };
}

LocalAdNetwork::Event LocalAdNetwork::loadedEvent(int kind) {
    return kind == kInterstitial
               ? notify(interstitialListener_, &InterstitialListener::onInterstitialLoaded, false)
               : notify(rewardedListener_, &RewardedVideoListener::onRewardedVideoLoaded, false);
}

LocalAdNetwork::Event LocalAdNetwork::failedToLoadEvent(int kind) {
    return kind == kInterstitial
               ? notify(interstitialListener_, &InterstitialListener::onInterstitialFailedToLoad)
               : notify(rewardedListener_, &RewardedVideoListener::onRewardedVideoFailedToLoad);
}

LocalAdNetwork::Event LocalAdNetwork::showFailedEvent(int kind) {
    return kind == kInterstitial
               ? notify(interstitialListener_, &InterstitialListener::onInterstitialShowFailed)
               : notify(rewardedListener_, &RewardedVideoListener::onRewardedVideoShowFailed);
}

LocalAdNetwork::Event LocalAdNetwork::shownEvent(int kind) {
    return kind == kInterstitial
               ? notify(interstitialListener_, &InterstitialListener::onInterstitialShown)
               : notify(rewardedListener_, &RewardedVideoListener::onRewardedVideoShown);
}

// `finished` reaches only the rewarded-video listener; the interstitial event has no such
// parameter.
LocalAdNetwork::Event LocalAdNetwork::closedEvent(int kind, bool finished) {
    return kind == kInterstitial
               ? notify(interstitialListener_, &InterstitialListener::onInterstitialClosed)
               : notify(rewardedListener_, &RewardedVideoListener::onRewardedVideoClosed, finished);
}

LocalAdNetwork::Event LocalAdNetwork::clickedEvent(int kind) {
    return kind == kInterstitial
               ? notify(interstitialListener_, &InterstitialListener::onInterstitialClicked)
               : notify(rewardedListener_, &RewardedVideoListener::onRewardedVideoClicked);
}

LocalAdNetwork::Event LocalAdNetwork::expiredEvent(int kind) {
    return kind == kInterstitial
               ? notify(interstitialListener_, &InterstitialListener::onInterstitialExpired)
               : notify(rewardedListener_, &RewardedVideoListener::onRewardedVideoExpired);
}

LocalAdNetwork::Event LocalAdNetwork::finishedEvent() {
    return notify(rewardedListener_, &RewardedVideoListener::onRewardedVideoFinished,
                  settings_.rewardAmount, std::optional<std::string>(settings_.rewardName));
}

// --- the network's thread ---

void LocalAdNetwork::settle(std::unique_lock<std::mutex>& lock) {
    if (clock_ == AdClock::Frames) {
        raiseDue(lock);
        return;
    }
    // The ticket makes the caller wait for a pass that began after its change. If a pass is
    // running with ticket 4 and this call takes 5, completing 4 does not release it; the next pass
    // does.
    const std::uint64_t ticket = ++requested_;
    wake_.notify_all();
    // A listener or watcher calling in from the worker must not wait for the worker itself. The
    // raised request count makes work() run another pass instead.
    if (std::this_thread::get_id() == workerId_) {
        return;
    }
    settled_.wait(lock, [&] { return stopping_ || completed_ >= ticket; });
}

void LocalAdNetwork::raiseDue(std::unique_lock<std::mutex>& lock) {
    // One timer at a time, earliest first and in scheduling order at equal
    // times; its events go out before the next timer runs.
    while (!stopping_) {
        if (timers_.empty() || timers_.front().due > nowLocked()) {
            break;
        }
        std::pop_heap(timers_.begin(), timers_.end(), later<Timer>);
        // The action is moved out and its timer removed before it runs, because it may push new
        // timers and reallocate the vector.
        auto action = std::move(timers_.back().action);
        // Set only while the action runs under the lock, so schedule() calls made by listeners or
        // other threads count from the current time.
        runningTimerDue_ = timers_.back().due;
        timers_.pop_back();
        noteNextDue();
        std::vector<Event> events;
        action(events);
        runningTimerDue_.reset();
        // Released so that listeners can call back into the network. State may change meanwhile,
        // so the loop looks at the heap afresh afterwards.
        lock.unlock();
        for (const Event& event : events) {
            event();
        }
        lock.lock();
    }
}

void LocalAdNetwork::work() {
    std::unique_lock lock(mutex_);
    workerId_ = std::this_thread::get_id();
    while (!stopping_) {
        // Read before the pass: a request that arrives while raiseDue() has the lock released
        // keeps the counts unequal, and the wait below returns at once.
        const std::uint64_t ticket = requested_;
        raiseDue(lock);
        completed_ = ticket;
        settled_.notify_all();

        const auto pending = [&] { return stopping_ || requested_ != completed_; };
        // Manual due times are not real times, so the worker sleeps until advance() or another
        // call settles. Under RealTime it sleeps at most until the earliest timer, and a new
        // request wakes it sooner.
        if (clock_ == AdClock::Manual || timers_.empty()) {
            wake_.wait(lock, pending);
            continue;
        }
        const double due = timers_.front().due;
        wake_.wait_until(lock,
                         epoch_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(due)),
                         pending);
    }
}

}  // namespace velora::platform::ads
