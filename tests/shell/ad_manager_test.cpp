/*
 * Runs ADManager against an SDK double that records the calls it receives and raises listener
 * events on demand. The main loop, driven through ShellEngine, loads screens and makes show
 * requests; events arrive inline through raise or from a second thread through raiseOnOtherThread.
 * Log lines are written during the event itself, while a finished video posts a task that a later
 * frame drains, so tests of the reward run a frame before they look for a running sequence. The
 * result of raise tells whether a listener was there to take the event.
 */
#include "shell/ad_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_sdk.h"
#include "tests/shell/shell_fixture.h"

namespace velora::shell {
namespace {

namespace ads = platform::ads;
using testing::FakeAdSdk;
using testing::kAppKey;
using testing::ShellEngine;
using Calls = std::vector<std::string>;

TEST(ADManager, StartsUpInFourStepsWhenItsScreenStarts) {
    ShellEngine s;
    // Loading the screen is enough to start the manager; no frame has run when the calls are
    // checked.
    s.engine.loadNow(0);
    ASSERT_NE(s.manager(), nullptr);
    // The whole list is compared, so the order counts too: initialise comes first, then the mute,
    // then the two listeners. 131 is the sum of the kinds 128 (rewarded video) and 3
    // (interstitial) that the show requests use.
    EXPECT_EQ(s.sdk.calls(), (Calls{"initialise " + kAppKey + " 131", "mute true",
                                    "setRewardedVideoListener", "setInterstitialListener"}));
    EXPECT_TRUE(s.sdk.holdsRewarded(s.manager()));
    EXPECT_TRUE(s.sdk.holdsInterstitial(s.manager()));
    EXPECT_TRUE(s.logged.lines().empty());
}

TEST(ADManager, ShowsAnAdvertisementOnlyWhenOneOfItsKindIsLoaded) {
    struct Case {
        const char* name;
        void (ADManager::*request)();
        int loadedKind;
        Calls calls;
    };
    // Each request runs once with its own kind loaded and once with only the other kind. In the
    // second case the query is still made but no show follows, so one kind never stands in for the
    // other.
    const Case cases[] = {
        {"interstitial loaded",
         &ADManager::ShowInterstitial,
         ads::kInterstitial,
         {"isLoaded 3", "show 3"}},
        {"interstitial, only a video loaded",
         &ADManager::ShowInterstitial,
         ads::kRewardedVideo,
         {"isLoaded 3"}},
        {"video loaded",
         &ADManager::ShowRewarded,
         ads::kRewardedVideo,
         {"isLoaded 128", "show 128"}},
        {"video, only an interstitial loaded",
         &ADManager::ShowRewarded,
         ads::kInterstitial,
         {"isLoaded 128"}},
    };
    for (const Case& c : cases) {
        ShellEngine s;
        s.engine.loadNow(0);
        // Drops the four start-up calls, leaving only what the request causes.
        s.sdk.clearCalls();
        s.sdk.setLoaded(c.loadedKind, true);
        ASSERT_NE(s.manager(), nullptr) << c.name;
        (s.manager()->*c.request)();
        EXPECT_EQ(s.sdk.calls(), c.calls) << c.name;
        EXPECT_TRUE(s.logged.lines().empty()) << c.name;
    }
}

// The fourteen log-only events, raised on the SDK's own thread as a phone's
// SDK would; each writes its line and nothing else.
TEST(ADManager, WritesOneFixedLinePerEventFromTheSdkThread) {
    using RV = ads::RewardedVideoListener;
    using IL = ads::InterstitialListener;
    struct RewardedCase {
        FakeAdSdk::RewardedEvent event;
        const char* line;
    };
    struct InterstitialCase {
        FakeAdSdk::InterstitialEvent event;
        const char* line;
    };
    const RewardedCase rewarded[] = {
        {[](RV& l) { l.onRewardedVideoLoaded(true); }, "Video loaded"},
        {[](RV& l) { l.onRewardedVideoFailedToLoad(); }, "Video failed"},
        {[](RV& l) { l.onRewardedVideoShowFailed(); }, "Video show failed"},
        {[](RV& l) { l.onRewardedVideoShown(); }, "Video shown"},
        {[](RV& l) { l.onRewardedVideoClosed(true); }, "Video closed"},
        {[](RV& l) { l.onRewardedVideoExpired(); }, "Video expired"},
        {[](RV& l) { l.onRewardedVideoClicked(); }, "Video clicked"},
    };
    const InterstitialCase interstitial[] = {
        {[](IL& l) { l.onInterstitialLoaded(false); }, "Interstitial loaded"},
        {[](IL& l) { l.onInterstitialFailedToLoad(); }, "Failed to load"},
        {[](IL& l) { l.onInterstitialShowFailed(); }, "Failed to show"},
        {[](IL& l) { l.onInterstitialShown(); }, "Shown"},
        {[](IL& l) { l.onInterstitialClosed(); }, "Closed"},
        {[](IL& l) { l.onInterstitialClicked(); }, "Interstitial clicked"},
        {[](IL& l) { l.onInterstitialExpired(); }, "Expired"},
    };
    ShellEngine s;
    s.engine.loadNow(0);
    s.sdk.clearCalls();
    Calls expected;
    for (const RewardedCase& c : rewarded) {
        ASSERT_TRUE(s.sdk.raiseOnOtherThread(c.event));
        expected.push_back(c.line);
        // No frame runs between event and check, so the callback has to write the line itself
        // instead of posting it. Comparing the whole log makes a missing, extra or misplaced line
        // fail at the event that caused it.
        EXPECT_EQ(s.logged.lines(), expected);
    }
    for (const InterstitialCase& c : interstitial) {
        ASSERT_TRUE(s.sdk.raiseOnOtherThread(c.event));
        expected.push_back(c.line);
        EXPECT_EQ(s.logged.lines(), expected);
    }
    ASSERT_TRUE(s.sdk.raiseOnOtherThread(FakeAdSdk::RewardedEvent(&FakeAdSdk::finished)));
    // Lets the task posted by the finished video run before the log is compared.
    s.frame();
    EXPECT_EQ(s.logged.lines(), expected) << "a finished video writes no line";
    EXPECT_TRUE(s.sdk.calls().empty()) << "and no event makes the manager call the SDK";
}

TEST(ADManager, ARewardWithoutAGameOnScreenDoesNothing) {
    ShellEngine s;
    // A screen whose "Canvas" carries no game controller.
    s.engine.registerScreen(5, [](platform::Engine& e) { e.create("Canvas"); });
    // Screen 0 has no "Canvas" at all and screen 5 has one without a controller, so both ways of
    // finding no game are covered. The manager made on screen 0 persists, which is why the raise
    // on screen 5 still finds a listener.
    for (int screen : {0, 5}) {
        s.engine.requestLoad(screen);
        s.frame();
        ASSERT_TRUE(s.sdk.raise(FakeAdSdk::RewardedEvent(&FakeAdSdk::finished)));
        s.advance(1);
        EXPECT_EQ(s.engine.sequences().running(), 0u) << "screen " << screen;
    }
}

TEST(ADManager, AManagerOnAScreenThatIsLeftIsNeverCalledAgain) {
    ShellEngine s;
    // A second manager, on a screen of its own and not persistent.
    s.engine.registerScreen(
        5, [&s](platform::Engine& e) { e.create("ADManager").add<ADManager>(s.sdk, kAppKey); });
    s.engine.loadNow(0);
    s.engine.requestLoad(5);
    s.frame();
    const ADManager* second = nullptr;
    // Both managers sit on objects named "ADManager", so a lookup by name could return either; the
    // persistent flag tells them apart.
    for (const platform::Object* object : s.engine.objects()) {
        if (object->name() == "ADManager" && !object->persistent()) {
            second = object->get<ADManager>();
        }
    }
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(s.sdk.holdsRewarded(second)) << "a later manager registers itself again";

    // Leaving screen 5 destroys the second manager, which had taken over both listener places. The
    // first manager lives on but does not register again, so both raises below find nobody and
    // return false.
    s.engine.requestLoad(0);
    s.frame();
    EXPECT_FALSE(s.sdk.raise(FakeAdSdk::RewardedEvent(&FakeAdSdk::finished)));
    EXPECT_FALSE(s.sdk.raise(FakeAdSdk::InterstitialEvent(
        [](ads::InterstitialListener& l) { l.onInterstitialShown(); })));
}

// The reward is posted before the manager goes, and the queue drains after
// its memory is released: the posted task must not reach the manager.
TEST(ADManager, ARewardPostedBeforeTheManagerWentIsDropped) {
    ShellEngine s;
    s.engine.registerScreen(
        5, [&s](platform::Engine& e) { e.create("ADManager").add<ADManager>(s.sdk, kAppKey); });
    s.engine.loadNow(5);
    ASSERT_TRUE(s.sdk.raiseOnOtherThread(FakeAdSdk::RewardedEvent(&FakeAdSdk::finished)));
    // loadNow changes the screen without a frame in between, which keeps the reward queued until
    // the frame below.
    s.engine.loadNow(0);
    s.frame();
    EXPECT_EQ(s.engine.sequences().running(), 0u);
}

// Events keep coming from the SDK's thread while the main loop destroys
// managers and makes new ones; run under TSan and ASan.
TEST(ADManager, EventsRacingWithTheManagersDestructionAreSafe) {
    ShellEngine s;
    s.engine.registerScreen(
        5, [&s](platform::Engine& e) { e.create("ADManager").add<ADManager>(s.sdk, kAppKey); });
    s.engine.loadNow(5);
    std::atomic<bool> stop = false;
    // The results of raise are ignored because an event may fall between the end of one manager
    // and the registration of the next.
    std::thread sdkThread([&] {
        while (!stop) {
            s.sdk.raise(FakeAdSdk::RewardedEvent(&FakeAdSdk::finished));
            s.sdk.raise(FakeAdSdk::InterstitialEvent(
                [](ads::InterstitialListener& l) { l.onInterstitialLoaded(false); }));
        }
    });
    for (int i = 0; i < 200; ++i) {
        s.engine.requestLoad(5);
        s.frame();
    }
    stop = true;
    // Joining first means no more events can arrive, so the last frame drains whatever rewards are
    // still queued before the sequences are counted.
    sdkThread.join();
    s.frame();
    EXPECT_EQ(s.engine.sequences().running(), 0u);
}

}  // namespace
}  // namespace velora::shell
