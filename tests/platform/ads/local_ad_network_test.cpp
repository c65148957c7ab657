/*
 * Loads, shows and ends advertisements on a local network and checks which events reach the
 * listeners, in which order and on which thread. An advertisement goes from loading to loaded to
 * showing, and after it is closed, expires or fails to show, another load begins. The Network
 * helper registers a Recorder before it starts the network; a test then moves the clock with
 * advance and reads the events with take. On the manual and the real clock the events come from
 * the network's own thread, on the frame clock from inside the call.
 */
#include "platform/ads/local_ad_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace velora::platform::ads {
namespace {

// Writes down every event, and whether any arrived on the thread that made it.
class Recorder final : public RewardedVideoListener, public InterstitialListener {
  public:
    // Hands over the events and leaves the list empty, so each check sees only what came since the
    // one before. The lock is needed because the network's thread may be adding.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    bool calledOnTestThread() const {
        std::lock_guard lock(mutex_);
        return onTestThread_;
    }
    // For the real-time clock: waits until `count` events have arrived.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The condition is tested before the first wait, so events that came earlier count. It
        // looks at the events not yet taken, and a result of false means that ten seconds passed
        // without enough of them.
        return arrived_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return events_.size() >= count; });
    }

    void onRewardedVideoLoaded(bool isPrecache) override {
        add(std::string("video loaded") + (isPrecache ? " precache" : ""));
    }
    void onRewardedVideoFailedToLoad() override { add("video failed to load"); }
    void onRewardedVideoShowFailed() override { add("video show failed"); }
    void onRewardedVideoShown() override { add("video shown"); }
    void onRewardedVideoFinished(double amount, const std::optional<std::string>& name) override {
        // The amount is cut to a whole number: 1.0 with the name devam reads "video finished 1
        // devam", and a missing name reads "-".
        add("video finished " + std::to_string(static_cast<int>(amount)) + " " +
            name.value_or("-"));
    }
    void onRewardedVideoClosed(bool finished) override {
        add(std::string("video closed ") + (finished ? "finished" : "early"));
    }
    void onRewardedVideoExpired() override { add("video expired"); }
    void onRewardedVideoClicked() override { add("video clicked"); }

    void onInterstitialLoaded(bool isPrecache) override {
        add(std::string("interstitial loaded") + (isPrecache ? " precache" : ""));
    }
    void onInterstitialFailedToLoad() override { add("interstitial failed to load"); }
    void onInterstitialShowFailed() override { add("interstitial show failed"); }
    void onInterstitialShown() override { add("interstitial shown"); }
    void onInterstitialClosed() override { add("interstitial closed"); }
    void onInterstitialClicked() override { add("interstitial clicked"); }
    void onInterstitialExpired() override { add("interstitial expired"); }

  private:
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        // Once set it stays set, so a single event on the test's thread is remembered through
        // later calls of take.
        onTestThread_ = onTestThread_ || std::this_thread::get_id() == testThread_;
        arrived_.notify_all();
    }

    // Mutable, so that the const query can lock it too.
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> events_;
    // Taken when the recorder is built, so the recorder has to be made on the thread that runs the
    // test.
    const std::thread::id testThread_ = std::this_thread::get_id();
    bool onTestThread_ = false;
};

// 48 lower case hexadecimal digits, the form the network accepts.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";
using Events = std::vector<std::string>;

// The four times all differ, so the second at which an event arrives tells which of them ran out.
LocalAdSettings quickSettings() {
    LocalAdSettings settings;
    settings.loadDelay = 2;
    settings.retryDelay = 30;
    settings.interstitialCloseDelay = 3;
    settings.rewardedLength = 10;
    settings.rewardAmount = 1;
    settings.rewardName = "devam";
    settings.houseAds = {{"Birinci", "ilk metin"}, {"İkinci", "ikinci metin"}};
    return settings;
}

// A network on the manual clock (or another) with the recorder registered
// for both kinds.
struct Network {
    // The order of these members matters: ads comes last and is destroyed first, so the log and
    // the recorder are still there while the network shuts down.
    Log log;
    LogCapture logged{log};
    Recorder recorder;
    LocalAdNetwork ads;

    explicit Network(LocalAdSettings settings = quickSettings(),
                     int kinds = kInterstitialAndRewardedVideo, const std::string& key = kKey,
                     AdClock clock = AdClock::Manual)
        : ads(std::move(settings), clock, log) {
        log.setStderr(false);
        // Both listeners are set before the start-up, so that even the first loads are heard.
        ads.setRewardedVideoListener(&recorder);
        ads.setInterstitialListener(&recorder);
        ads.initialise(key, kinds);
    }
    ~Network() {
        ads.removeRewardedVideoListener(&recorder);
        ads.removeInterstitialListener(&recorder);
    }

    // Initialised, both kinds loaded, events so far forgotten.
    void loadBoth() {
        // Two seconds is the load delay of quickSettings; with a longer delay, or with loads that
        // fail, nothing would be ready afterwards.
        ads.advance(2);
        recorder.take();
    }
};

TEST(LocalAdNetwork, LoadsEachKindOfTheSetAfterTheDelayOnItsOwnThread) {
    Network n;
    n.ads.advance(1.9);
    EXPECT_FALSE(n.ads.isLoaded(kInterstitial));
    EXPECT_FALSE(n.ads.isLoaded(kRewardedVideo));
    EXPECT_EQ(n.recorder.take(), Events{});

    n.ads.advance(0.1);
    EXPECT_TRUE(n.ads.isLoaded(kInterstitial));
    EXPECT_TRUE(n.ads.isLoaded(kRewardedVideo));
    // Both loads fall due at the same moment, and the interstitial is reported first.
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial loaded", "video loaded"}));
    EXPECT_FALSE(n.recorder.calledOnTestThread());
    // A kind code is one kind; the set itself is not something to show.
    EXPECT_FALSE(n.ads.isLoaded(kInterstitialAndRewardedVideo));
    EXPECT_FALSE(n.ads.show(kInterstitialAndRewardedVideo));
}

TEST(LocalAdNetwork, InitialisesOnlyTheKindsOfTheSetAndKeepsThemOnARepeat) {
    // Only one kind is started, so the video must still be missing after the delay that loads the
    // interstitial.
    Network n(quickSettings(), kInterstitial);
    n.ads.advance(2);
    EXPECT_TRUE(n.ads.isLoaded(kInterstitial));
    EXPECT_FALSE(n.ads.isLoaded(kRewardedVideo));
    n.recorder.take();

    // A later manager repeats the start-up: what is loaded stays loaded.
    n.ads.initialise(kKey, kInterstitialAndRewardedVideo);
    EXPECT_TRUE(n.ads.isLoaded(kInterstitial));
    n.ads.advance(2);
    // If the repeated start-up had loaded the interstitial again, a second event would stand here.
    EXPECT_EQ(n.recorder.take(), Events{"video loaded"});
}

TEST(LocalAdNetwork, RefusesAnApplicationKeyOfTheWrongForm) {
    // An empty key, one digit too few, one too many, upper case letters, and a g where a
    // hexadecimal digit belongs.
    const std::string keys[] = {
        "",
        kKey.substr(1),
        kKey + "0",
        "0123456789ABCDEF0123456789abcdef0123456789abcdef",
        "0123456789abcdef0123456789abcdef0123456789abcdeg",
    };
    for (const std::string& key : keys) {
        Network n(quickSettings(), kInterstitialAndRewardedVideo, key);
        // Longer than the load delay and the retry delay together, so this shows that a refused
        // key starts no loading at all. The refusal leaves one line in the log.
        n.ads.advance(100);
        EXPECT_FALSE(n.ads.isLoaded(kInterstitial)) << key;
        EXPECT_EQ(n.recorder.take(), Events{}) << key;
        EXPECT_EQ(n.logged.lines().size(), 1u) << key;
    }
}

TEST(LocalAdNetwork, WithoutFillEveryLoadFailsAndIsRetriedLater) {
    LocalAdSettings settings = quickSettings();
    settings.fill = false;
    Network n(settings);
    n.ads.advance(2);
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial failed to load", "video failed to load"}));
    EXPECT_FALSE(n.ads.isLoaded(kRewardedVideo));
    // The loads failed at 2 seconds and are tried again 30 seconds later, at 32: nothing happens
    // at 31.9, and the last tenth brings both failures.
    n.ads.advance(29.9);
    EXPECT_EQ(n.recorder.take(), Events{});
    n.ads.advance(0.1);
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial failed to load", "video failed to load"}));

    // A script turns fill on and hurries the pending loads.
    n.ads.setFill(true);
    // Ends the waiting loads without moving the clock. The result says whether any were waiting,
    // so the second call, with both kinds loaded, gives false.
    EXPECT_TRUE(n.ads.completeLoads());
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial loaded", "video loaded"}));
    EXPECT_FALSE(n.ads.completeLoads());

    n.ads.setFill(false);
    // Expiring drops the loaded interstitial and begins another load, which then fails because
    // fill is off. The video keeps its place, as fill matters only when a load ends.
    EXPECT_TRUE(n.ads.expire(kInterstitial));
    n.ads.completeLoads();
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial expired", "interstitial failed to load"}));
    EXPECT_TRUE(n.ads.isLoaded(kRewardedVideo));
}

TEST(LocalAdNetwork, ALoadFailureRateOfOneFailsEveryLoadDespiteFill) {
    LocalAdSettings settings = quickSettings();
    settings.loadFailureRate = 1;
    Network n(settings);
    // The first loads fail at 2 seconds and their retries at 32, so this one step covers two
    // rounds.
    n.ads.advance(32);
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial failed to load", "video failed to load",
                                         "interstitial failed to load", "video failed to load"}));
}

TEST(LocalAdNetwork, ARewardedVideoPlayedToItsEndRewardsThenClosesWithTheReward) {
    Network n;
    n.loadBoth();
    ASSERT_TRUE(n.ads.show(kRewardedVideo));
    // Showing uses the loaded video up at once, not when it closes.
    EXPECT_FALSE(n.ads.isLoaded(kRewardedVideo));
    EXPECT_EQ(n.recorder.take(), Events{"video shown"});

    n.ads.advance(4);
    AdOverlay view = n.ads.overlay();
    EXPECT_EQ(view.showing, AdShowing::RewardedVideo);
    // Four of the ten seconds have passed. A video may be closed before its end, so the close
    // control is there although no reward has been earned.
    EXPECT_DOUBLE_EQ(view.secondsLeft, 6);
    EXPECT_TRUE(view.closeOffered);
    EXPECT_FALSE(view.rewardEarned);
    // The interstitial is loaded, yet it is refused while the video shows. The refusal raises no
    // event, as the next take confirms.
    EXPECT_FALSE(n.ads.show(kInterstitial)) << "one advertisement at a time";

    // The reward comes when the length runs out, while the video is still on screen; closing is a
    // separate event that tells whether the end was reached.
    n.ads.advance(6);
    EXPECT_EQ(n.recorder.take(), Events{"video finished 1 devam"});
    view = n.ads.overlay();
    EXPECT_TRUE(view.rewardEarned);
    EXPECT_DOUBLE_EQ(view.secondsLeft, 0);

    EXPECT_TRUE(n.ads.pressClose());
    EXPECT_EQ(n.recorder.take(), Events{"video closed finished"});
    EXPECT_EQ(n.ads.overlay().showing, AdShowing::Nothing);
    // The next load begins at the close. Had it begun with the show, it would have been done
    // during the ten seconds of the video.
    n.ads.advance(2);
    EXPECT_EQ(n.recorder.take(), Events{"video loaded"});
    EXPECT_FALSE(n.recorder.calledOnTestThread());
}

TEST(LocalAdNetwork, ShowsTheHouseAdvertisementsItWasGivenInTurn) {
    struct Case {
        const char* what;
        std::vector<HouseAd> ads;
        std::vector<std::string> headlines;
        std::vector<std::string> bodies;
    };
    // Of two advertisements the second in the list is shown first, and then they alternate. With
    // an empty list the show still succeeds, with empty texts.
    const Case cases[] = {
        {"two, each in turn",
         quickSettings().houseAds,
         {"İkinci", "Birinci", "İkinci"},
         {"ikinci metin", "ilk metin", "ikinci metin"}},
        {"none, saying nothing", {}, {"", "", ""}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        LocalAdSettings settings = quickSettings();
        settings.houseAds = c.ads;
        Network n(settings);
        std::vector<std::string> headlines;
        std::vector<std::string> bodies;
        for (int show = 0; show < 3; ++show) {
            // Each show uses up the loaded interstitial, so every round has to wait for a new one.
            n.ads.advance(2);
            ASSERT_TRUE(n.ads.show(kInterstitial)) << c.what;
            headlines.push_back(n.ads.overlay().headline);
            bodies.push_back(n.ads.overlay().body);
            n.ads.closeEarly();
        }
        EXPECT_EQ(headlines, c.headlines) << c.what;
        EXPECT_EQ(bodies, c.bodies) << c.what;
    }
}

TEST(LocalAdNetwork, ClosingARewardedVideoEarlyForfeitsTheReward) {
    Network n;
    n.loadBoth();
    ASSERT_TRUE(n.ads.show(kRewardedVideo));
    // One second short of the end. The five seconds after the close run past the tenth second and
    // must bring no reward, only the new load.
    n.ads.advance(9);
    EXPECT_TRUE(n.ads.pressClose());
    n.ads.advance(5);
    EXPECT_EQ(n.recorder.take(), (Events{"video shown", "video closed early", "video loaded"}));
}

TEST(LocalAdNetwork, AnInterstitialOffersItsCloseControlAfterTheDelay) {
    Network n;
    n.loadBoth();
    ASSERT_TRUE(n.ads.show(kInterstitial));
    n.ads.advance(2);
    AdOverlay view = n.ads.overlay();
    EXPECT_EQ(view.showing, AdShowing::Interstitial);
    // Two of the three seconds before the close control have passed. Pressing close is refused
    // until then, while a press on the advertisement counts as a click and leaves it open.
    EXPECT_DOUBLE_EQ(view.secondsLeft, 1);
    EXPECT_FALSE(view.closeOffered);
    EXPECT_FALSE(n.ads.pressClose());
    EXPECT_TRUE(n.ads.pressOverlay());

    n.ads.advance(1);
    EXPECT_TRUE(n.ads.overlay().closeOffered);
    EXPECT_TRUE(n.ads.pressClose());
    // With nothing showing, both presses do nothing and give false.
    EXPECT_FALSE(n.ads.pressClose());
    EXPECT_FALSE(n.ads.pressOverlay());
    n.ads.advance(2);
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial shown", "interstitial clicked",
                                         "interstitial closed", "interstitial loaded"}));
}

// What each steering call does to what is showing.
TEST(LocalAdNetwork, SteeringEndsWhatShows) {
    struct Case {
        const char* name;
        int kind;
        bool (LocalAdNetwork::*steer)();
        Events events;
    };
    // Finishing a video rewards it before it closes, while closing it early skips the reward. For
    // an interstitial both calls have the same effect.
    const Case cases[] = {
        {"finish video",
         kRewardedVideo,
         &LocalAdNetwork::finish,
         {"video shown", "video finished 1 devam", "video closed finished"}},
        {"close video early",
         kRewardedVideo,
         &LocalAdNetwork::closeEarly,
         {"video shown", "video closed early"}},
        {"finish interstitial",
         kInterstitial,
         &LocalAdNetwork::finish,
         {"interstitial shown", "interstitial closed"}},
        {"close interstitial early",
         kInterstitial,
         &LocalAdNetwork::closeEarly,
         {"interstitial shown", "interstitial closed"}},
    };
    for (const Case& c : cases) {
        Network n;
        n.loadBoth();
        ASSERT_TRUE(n.ads.show(c.kind)) << c.name;
        EXPECT_TRUE((n.ads.*c.steer)()) << c.name;
        EXPECT_EQ(n.recorder.take(), c.events) << c.name;
        EXPECT_EQ(n.ads.overlay().showing, AdShowing::Nothing) << c.name;
        EXPECT_FALSE((n.ads.*c.steer)()) << c.name << ": nothing left to end";
        // The video's own end, still on the clock, must not reward again.
        n.ads.advance(20);
        EXPECT_EQ(n.recorder.take().size(), 1u) << c.name << ": only the fresh load";
    }
}

TEST(LocalAdNetwork, AVideoPlayedToItsEndStaysUntilClosedAndRewardsOnce) {
    Network n;
    n.loadBoth();
    ASSERT_TRUE(n.ads.show(kRewardedVideo));
    n.ads.advance(3);
    // Jumps from the third second to the end: the reward is given now, but the video stays open
    // and waits to be closed.
    EXPECT_TRUE(n.ads.playToEnd());
    EXPECT_EQ(n.recorder.take(), (Events{"video shown", "video finished 1 devam"}));
    EXPECT_EQ(n.ads.overlay().showing, AdShowing::RewardedVideo) << "until the player closes it";
    EXPECT_TRUE(n.ads.overlay().rewardEarned);
    EXPECT_FALSE(n.ads.playToEnd()) << "it has ended already";
    n.ads.advance(20);
    EXPECT_EQ(n.recorder.take(), Events{}) << "its length running out rewards nothing more";
    // What counts is whether the end was reached, so even closeEarly reports a finished video
    // here.
    EXPECT_TRUE(n.ads.closeEarly());
    EXPECT_EQ(n.recorder.take(), Events{"video closed finished"});

    n.ads.advance(2);
    ASSERT_TRUE(n.ads.show(kInterstitial));
    EXPECT_FALSE(n.ads.playToEnd()) << "an interstitial has no end to play to";
    EXPECT_EQ(n.ads.overlay().showing, AdShowing::Interstitial);
}

TEST(LocalAdNetwork, AFailedShowDropsTheAdvertisementAndLoadsAnother) {
    Network n;
    n.loadBoth();
    // Applies to one show. That show reports its failure, gives up the loaded video and starts
    // another load, which is ready two seconds later.
    n.ads.failNextShow();
    EXPECT_FALSE(n.ads.show(kRewardedVideo));
    EXPECT_FALSE(n.ads.isLoaded(kRewardedVideo));
    EXPECT_EQ(n.ads.overlay().showing, AdShowing::Nothing);
    EXPECT_EQ(n.recorder.take(), Events{"video show failed"});
    n.ads.advance(2);
    EXPECT_EQ(n.recorder.take(), Events{"video loaded"});
    // Only the next show fails.
    EXPECT_TRUE(n.ads.show(kRewardedVideo));
}

TEST(LocalAdNetwork, AShowFailureRateOfOneFailsEveryShow) {
    LocalAdSettings settings = quickSettings();
    settings.showFailureRate = 1;
    Network n(settings);
    for (int i = 0; i < 3; ++i) {
        // The rate touches shows and not loads, so each round first gets a fresh interstitial and
        // then loses it in the failed show.
        n.ads.advance(2);
        ASSERT_TRUE(n.ads.isLoaded(kInterstitial));
        EXPECT_FALSE(n.ads.show(kInterstitial));
    }
}

TEST(LocalAdNetwork, ShowingWhatIsNotLoadedDoesNothing) {
    Network n;
    // The clock has not moved, so nothing is loaded yet. Such a show is refused silently, without
    // the failure event that a loaded advertisement raises when its show fails.
    EXPECT_FALSE(n.ads.show(kRewardedVideo));
    EXPECT_FALSE(n.ads.show(kInterstitial));
    EXPECT_FALSE(n.ads.show(7));
    EXPECT_FALSE(n.ads.expire(kRewardedVideo));
    EXPECT_EQ(n.ads.overlay().showing, AdShowing::Nothing);
    EXPECT_EQ(n.recorder.take(), Events{});
}

TEST(LocalAdNetwork, ALoadedAdvertisementExpiresAfterItsTime) {
    LocalAdSettings settings = quickSettings();
    settings.expiry = 60;
    Network n(settings);
    n.loadBoth();  // both ready at 2 s, to expire at 62 s
    n.ads.advance(48);
    // The interstitial is shown and replaced at 52 s; its old expiry must not
    // touch the fresh one.
    ASSERT_TRUE(n.ads.show(kInterstitial));
    n.ads.closeEarly();
    n.ads.advance(2);
    EXPECT_EQ(n.recorder.take(),
              (Events{"interstitial shown", "interstitial closed", "interstitial loaded"}));

    // The clock goes to 61 and then to 62 seconds, where the video loaded at 2 expires. The
    // interstitial loaded at 52 stays.
    n.ads.advance(9);
    EXPECT_TRUE(n.ads.isLoaded(kRewardedVideo));
    n.ads.advance(1);
    EXPECT_FALSE(n.ads.isLoaded(kRewardedVideo));
    EXPECT_TRUE(n.ads.isLoaded(kInterstitial));
    EXPECT_EQ(n.recorder.take(), Events{"video expired"});

    // At 112 seconds: the next video has loaded at 64, and the interstitial from 52 has had its 60
    // seconds.
    n.ads.advance(50);
    EXPECT_EQ(n.recorder.take(), (Events{"video loaded", "interstitial expired"}));
}

TEST(LocalAdNetwork, ARemovedListenerHearsNothingAndAnotherListenerStays) {
    Network n;
    Recorder other;
    // A surplus copy removing itself must not take the registered one away.
    n.ads.removeRewardedVideoListener(&other);
    // Removing works only for the listener that is registered, so this other recorder changes
    // nothing and both load events still arrive.
    n.ads.removeInterstitialListener(&other);
    n.ads.advance(2);
    EXPECT_EQ(n.recorder.take().size(), 2u);

    n.ads.removeRewardedVideoListener(&n.recorder);
    ASSERT_TRUE(n.ads.show(kRewardedVideo));
    // Ends the video unheard, which also clears the way for the interstitial, as only one can show
    // at a time.
    n.ads.finish();
    ASSERT_TRUE(n.ads.show(kInterstitial));
    EXPECT_EQ(n.recorder.take(), Events{"interstitial shown"});
}

// The watcher hears of every start and end of a show, and of nothing else,
// with the network's state already changed and its lock free to take.
TEST(LocalAdNetwork, TellsItsWatcherEachTimeAnAdvertisementStartsOrStopsShowing) {
    Network n;
    n.loadBoth();
    std::vector<AdShowing> told;
    // Calling overlay from inside the watcher takes the network's lock and reads what is showing,
    // so it tests both that the lock is free and that the state is already new.
    n.ads.watchShowing([&] { told.push_back(n.ads.overlay().showing); });

    ASSERT_TRUE(n.ads.show(kInterstitial));
    n.ads.pressOverlay();
    EXPECT_FALSE(n.ads.pressClose()) << "its close control is not offered yet";
    n.ads.advance(3);
    EXPECT_TRUE(n.ads.pressClose());
    EXPECT_FALSE(n.ads.show(kInterstitial)) << "the next one is still loading";
    ASSERT_TRUE(n.ads.show(kRewardedVideo));
    EXPECT_TRUE(n.ads.playToEnd());
    EXPECT_TRUE(n.ads.finish());
    n.ads.advance(2);
    ASSERT_TRUE(n.ads.show(kInterstitial));
    EXPECT_TRUE(n.ads.closeEarly());
    // Three shows give a start and an end each. The click, the refused close, the refused show and
    // playToEnd add no entry.
    EXPECT_EQ(told, (std::vector<AdShowing>{AdShowing::Interstitial, AdShowing::Nothing,
                                            AdShowing::RewardedVideo, AdShowing::Nothing,
                                            AdShowing::Interstitial, AdShowing::Nothing}));

    // The watcher refers to told, which is destroyed before n, so it is let go while both still
    // exist.
    n.ads.watchShowing(nullptr);
    n.ads.advance(2);
    ASSERT_TRUE(n.ads.show(kInterstitial));
    EXPECT_EQ(told.size(), 6u) << "a watcher let go hears nothing";
}

// A listener may call the network from inside an event, on its thread.
TEST(LocalAdNetwork, AListenerCanShowFromInsideAnEvent) {
    struct ShowsWhenLoaded final : RewardedVideoListener {
        LocalAdNetwork* ads = nullptr;
        Recorder* recorder = nullptr;
        void onRewardedVideoLoaded(bool isPrecache) override {
            // The load is written down before the show is asked for, so the two events keep their
            // order in the recorder.
            recorder->onRewardedVideoLoaded(isPrecache);
            ads->show(kRewardedVideo);
        }
        void onRewardedVideoFailedToLoad() override {}
        void onRewardedVideoShowFailed() override {}
        void onRewardedVideoShown() override { recorder->onRewardedVideoShown(); }
        void onRewardedVideoFinished(double, const std::optional<std::string>&) override {}
        void onRewardedVideoClosed(bool) override {}
        void onRewardedVideoExpired() override {}
        void onRewardedVideoClicked() override {}
    };
    Network n;
    ShowsWhenLoaded eager;
    eager.ads = &n.ads;
    eager.recorder = &n.recorder;
    n.ads.setRewardedVideoListener(&eager);
    // The show asked for during the loaded event raises one more event, and that is delivered
    // before this same call returns.
    n.ads.advance(2);
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial loaded", "video loaded", "video shown"}));
    EXPECT_EQ(n.ads.overlay().showing, AdShowing::RewardedVideo);
    // The listener was declared after n and is destroyed before it, so the network must forget it
    // first.
    n.ads.removeRewardedVideoListener(&eager);
}

// The browser has no threads: on the frame loop's clock the events an
// operation makes due are raised inside it, on the caller's thread, in the
// same order.
TEST(LocalAdNetwork, WithoutAThreadItRaisesDueEventsInsideTheCall) {
    Network n(quickSettings(), kInterstitialAndRewardedVideo, kKey, AdClock::Frames);
    n.ads.advance(1.9);
    EXPECT_EQ(n.recorder.take(), Events{});
    n.ads.advance(0.1);
    EXPECT_EQ(n.recorder.take(), (Events{"interstitial loaded", "video loaded"}));
    // The opposite of what holds on the manual clock, where the recorder must never be called on
    // this thread.
    EXPECT_TRUE(n.recorder.calledOnTestThread());

    ASSERT_TRUE(n.ads.show(kRewardedVideo));
    EXPECT_EQ(n.recorder.take(), Events{"video shown"});
    n.ads.advance(10);
    EXPECT_EQ(n.recorder.take(), Events{"video finished 1 devam"});
    EXPECT_TRUE(n.ads.pressClose());
    EXPECT_EQ(n.recorder.take(), Events{"video closed finished"});
    n.ads.advance(2);
    EXPECT_EQ(n.recorder.take(), Events{"video loaded"});
}

TEST(LocalAdNetwork, OutOfRangeSettingsAreClamped) {
    LocalAdSettings settings;
    // A negative delay counts as none, so the load is due after a step of zero seconds. A length
    // that is not a number also acts as zero, and the video has earned its reward at once. Failure
    // rates below zero never fail.
    settings.loadDelay = -5;
    settings.rewardedLength = std::numeric_limits<double>::quiet_NaN();
    settings.loadFailureRate = -7;
    settings.showFailureRate = -1;
    Network n(settings);
    n.ads.advance(0);
    EXPECT_TRUE(n.ads.isLoaded(kRewardedVideo));
    ASSERT_TRUE(n.ads.show(kRewardedVideo));
    n.ads.advance(0);
    EXPECT_TRUE(n.ads.overlay().rewardEarned);
    // Time cannot run backwards: a negative step leaves the clock at 0.
    n.ads.advance(-100);
    EXPECT_DOUBLE_EQ(n.ads.now(), 0);
}

TEST(LocalAdNetwork, KeepsTheMuteSetting) {
    Network n;
    EXPECT_FALSE(n.ads.mutesVideosWhenCallVolumeMuted());
    n.ads.muteVideosWhenCallVolumeMuted(true);
    EXPECT_TRUE(n.ads.mutesVideosWhenCallVolumeMuted());
}

TEST(LocalAdNetwork, OnTheRealClockItsThreadRaisesEventsByItself) {
    Log log;
    log.setStderr(false);
    Recorder recorder;
    LocalAdSettings settings = quickSettings();
    // A hundredth of a second each, because this clock really has to pass.
    settings.loadDelay = 0.01;
    settings.rewardedLength = 0.01;
    LocalAdNetwork ads(settings, AdClock::RealTime, log);
    ads.setRewardedVideoListener(&recorder);
    ads.initialise(kKey, kRewardedVideo);
    // The load ends on the other thread, so the show has to wait for its event or it would be
    // refused.
    ASSERT_TRUE(recorder.waitFor(1));
    ASSERT_TRUE(ads.show(kRewardedVideo));
    // Nothing has been taken in between, so the third event counts from the load: loaded, shown,
    // finished.
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.take(), (Events{"video loaded", "video shown", "video finished 1 devam"}));
    EXPECT_FALSE(recorder.calledOnTestThread());
    ads.removeRewardedVideoListener(&recorder);
}

}  // namespace
}  // namespace velora::platform::ads
