#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "game/oyun.h"
#include "platform/ads/ad_sdk.h"
#include "platform/widgets.h"
#include "shell/ad_manager.h"
#include "shell/do_not_destroy.h"
#include "tests/game/game_fixture.h"
#include "tests/support/fake_ad_sdk.h"

namespace velora::shell {
namespace {

namespace ads = platform::ads;
using testing::FakeAdSdk;

// The options keep the address of sdk, so it has to outlive the host built from them;
// RewardFixture declares it first for that reason.
app::HostOptions withSdk(FakeAdSdk& sdk) {
    app::HostOptions options = testing::localHost();
    options.ads = app::AdKind::Sdk;
    options.sdk = &sdk;
    return options;
}

// The real game screen, entered from the real menu whose "ADManager"
// persists, as in the game itself; the SDK double raises the advertising
// events.
struct RewardFixture {
    FakeAdSdk sdk;
    testing::GameFixture g{withSdk(sdk)};

    RewardFixture() {
        g.t.engine.loadNow(app::kMenuScreen);
        g.t.engine.loadNow(app::kGameScreen);
    }

    game::oyun& game() const { return *g.game(); }
    bool endPanelOpen() const { return game().bitti->active(); }
    bool offerOpen() const { return game().odulEkran->active(); }

    // Loses the first question and waits until the end panel is open.
    void loseFirstQuestion() {
        g.t.advance(3.1);
        g.answer(testing::GameFixture::Answer::Wrong);
        g.t.advance(1.6);
    }
    void reward() {
        // A failed ASSERT_TRUE returns from this function only, so the calling test carries on
        // after it.
        ASSERT_TRUE(sdk.raiseOnOtherThread(FakeAdSdk::RewardedEvent(&FakeAdSdk::finished)));
    }
};

TEST(Reward, AFinishedVideoContinuesTheGameOnTheMainLoop) {
    RewardFixture f;
    // Answering the first question right, 2 s in, puts the score above zero; the second is then
    // lost. That gives the later checks a score to keep and a question count of 2 that the
    // continue raises to 3.
    f.g.t.advance(3.1);
    f.g.t.advance(2);
    f.g.answer(testing::GameFixture::Answer::Right);
    f.g.t.advance(2.1);
    f.g.answer(testing::GameFixture::Answer::Wrong);
    f.g.t.advance(1.6);
    const std::int32_t score = f.game().puan;
    ASSERT_GT(score, 0);
    ASSERT_TRUE(f.endPanelOpen());
    ASSERT_TRUE(f.offerOpen());
    ASSERT_EQ(f.game().state().scount, 2);

    f.reward();
    EXPECT_EQ(f.game().gosterilenOdulluReklamSayisi, 0) << "nothing happens off the main loop";
    f.g.t.frame();
    EXPECT_EQ(f.game().gosterilenOdulluReklamSayisi, 1);
    EXPECT_TRUE(f.endPanelOpen()) << "the continue waits 0.1 s first";

    // 0.05 s past the 0.1 s wait: the panels are closed, and the next question follows within the
    // 0.8 s below.
    f.g.t.advance(0.15);
    EXPECT_FALSE(f.endPanelOpen());
    EXPECT_FALSE(f.offerOpen());
    f.g.t.advance(0.8);
    EXPECT_EQ(f.game().state().scount, 3);
    EXPECT_TRUE(f.game().state().basladi);
    EXPECT_EQ(f.game().puan, score);
}

TEST(Reward, EventsOtherThanAFinishedVideoGrantNothing) {
    using RV = ads::RewardedVideoListener;
    const FakeAdSdk::RewardedEvent events[] = {
        &FakeAdSdk::closedEarly,
        [](RV& l) { l.onRewardedVideoShowFailed(); },
        [](RV& l) { l.onRewardedVideoShown(); },
        [](RV& l) { l.onRewardedVideoClicked(); },
        [](RV& l) { l.onRewardedVideoExpired(); },
        [](RV& l) { l.onRewardedVideoClosed(true); },
    };
    for (const auto& event : events) {
        RewardFixture f;
        f.loseFirstQuestion();
        ASSERT_TRUE(f.sdk.raiseOnOtherThread(event));
        // Longer than a whole continue takes, so a reward granted by mistake would have changed
        // the panels and the count by now.
        f.g.t.advance(2);
        EXPECT_EQ(f.game().gosterilenOdulluReklamSayisi, 0);
        EXPECT_TRUE(f.endPanelOpen());
        EXPECT_TRUE(f.offerOpen());
        EXPECT_EQ(f.game().state().scount, 1);
        EXPECT_EQ(f.g.t.engine.sequences().running(), 0u);
    }
}

TEST(Reward, TwoFinishedVideosStartTwoContinuesAndCountTwo) {
    RewardFixture f;
    f.loseFirstQuestion();
    f.reward();
    f.reward();
    // Both tasks are waiting by now and this one frame drains them. Each starts its own continue,
    // so the question count goes from 1 to 3.
    f.g.t.frame();
    EXPECT_EQ(f.game().gosterilenOdulluReklamSayisi, 2);
    f.g.t.advance(1);
    EXPECT_EQ(f.game().state().scount, 3) << "each continue shows a question";
}

TEST(Reward, TheGameEndAsksForAnInterstitialAndShowsOneOnlyWhenLoaded) {
    for (bool loaded : {false, true}) {
        RewardFixture f;
        f.sdk.setLoaded(ads::kInterstitial, loaded);
        // Drops the calls made while the menu loaded, leaving only those of the game's end.
        f.sdk.clearCalls();
        f.loseFirstQuestion();
        std::vector<std::string> expected = {"isLoaded 3"};
        if (loaded) {
            expected.push_back("show 3");
        }
        EXPECT_EQ(f.sdk.calls(), expected);
        EXPECT_TRUE(f.g.t.logged.lines().empty());
    }
}

// The SDK's thread raises the reward while the main loop runs frames; run
// under TSan.
TEST(Reward, ARewardRaisedWhileFramesRunIsAppliedOnTheMainLoop) {
    RewardFixture f;
    f.loseFirstQuestion();
    std::atomic<bool> framesRunning = false;
    std::atomic<bool> delivered = false;
    std::thread sdkThread([&] {
        // Holds the event back until the main loop has run its first frame.
        while (!framesRunning) {
            std::this_thread::yield();
        }
        f.sdk.raise(FakeAdSdk::RewardedEvent(&FakeAdSdk::finished));
        delivered = true;
    });
    f.g.t.frame();
    framesRunning = true;
    while (!delivered) {
        // Frames of length 0 keep the queue draining without using up the continue's 0.1 s wait.
        f.g.t.frame(0);
    }
    sdkThread.join();
    // The reward may have been posted after the loop's last frame drained the queue, so one more
    // frame follows the join.
    f.g.t.frame(0);
    EXPECT_EQ(f.game().gosterilenOdulluReklamSayisi, 1);
    f.g.t.advance(1);
    EXPECT_EQ(f.game().state().scount, 2);
}

// The continue runs on the persistent manager's object but acts on the game
// screen; leaving that screen during its wait must end it untouched (ASan).
TEST(Reward, LeavingTheGameScreenDuringTheContinueEndsIt) {
    RewardFixture f;
    f.loseFirstQuestion();
    f.reward();
    f.g.t.frame();
    f.g.t.advance(0.05);
    ASSERT_EQ(f.g.t.engine.sequences().running(), 1u);
    f.g.t.engine.requestLoad(0);
    f.g.t.frame();
    const std::uint64_t stepsAtTheLoad = f.g.t.engine.sequences().stepsRun();
    f.g.t.advance(2);
    EXPECT_EQ(f.g.t.engine.sequences().stepsRun(), stepsAtTheLoad);
    EXPECT_EQ(f.g.t.engine.sequences().running(), 0u);
    EXPECT_NE(f.g.t.engine.findActive("ADManager"), nullptr);
}

}  // namespace
}  // namespace velora::shell
