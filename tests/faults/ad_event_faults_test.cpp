// The advertising SDK raising events in bursts from several threads while
// the player moves between every screen: each event is handled once, a
// finished video never reaches a game screen that has gone, and the game
// plays on afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/scripted_game.h"
#include "tests/support/fake_ad_sdk.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace velora::faults {
namespace {

using velora::testing::QuizServerDouble;

using testing::FakeAdSdk;
namespace ads = platform::ads;

// One kind of advertising event. Exactly one of the two callbacks is set in each entry of the
// table, and the raising loop picks the listener type by testing rewarded.
struct Event {
    FakeAdSdk::RewardedEvent rewarded;
    FakeAdSdk::InterstitialEvent interstitial;
    // The fixed log line it writes; none for a finished video.
    const char* line;
};

const std::array<Event, 6> kEvents = {{
    {[](ads::RewardedVideoListener& l) { l.onRewardedVideoLoaded(false); }, {}, "Video loaded"},
    {[](ads::RewardedVideoListener& l) { l.onRewardedVideoShown(); }, {}, "Video shown"},
    {&FakeAdSdk::finished, {}, nullptr},
    {[](ads::RewardedVideoListener& l) { l.onRewardedVideoClosed(true); }, {}, "Video closed"},
    {{}, [](ads::InterstitialListener& l) { l.onInterstitialShown(); }, "Shown"},
    {{}, [](ads::InterstitialListener& l) { l.onInterstitialClosed(); }, "Closed"},
}};

// Several threads raise events while the main thread keeps changing screens. Each thread counts
// the events that were taken, and at the end the log must hold exactly that many lines of each
// kind: fewer would mean a lost event, more a repeated one.
TEST(AdEventFaults, BurstsFromSeveralThreadsDuringScreenChangesAreEachHandledOnce) {
    constexpr int kThreads = 4;
    constexpr int kBursts = 200;
    constexpr int kBurstSize = 25;
    // The server, the SDK and the folder are declared before the game that uses them, so they are
    // destroyed after it.
    QuizServerDouble server{velora::testing::kTestSecretKey};
    FakeAdSdk sdk;
    const velora::testing::TempDir folder("velora-ad-faults");
    ScriptedGame game(server.baseUrl(), folder.path() / "store", &sdk);
    ASSERT_EQ(game.play("load 0\nframes 1"), "");

    std::atomic<int> running = kThreads;
    // One map for each thread, created up front, so the threads count without a lock; the maps are
    // read only after the joins.
    std::vector<std::map<std::string, int>> delivered(kThreads);
    std::vector<std::thread> raisers;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is captured by value, because the loop variable changes while the threads
        // run.
        raisers.emplace_back([&, t] {
            for (int burst = 0; burst < kBursts; ++burst) {
                for (int i = 0; i < kBurstSize; ++i) {
                    // Each thread starts at a different event. A burst of 25 goes round the six
                    // entries four times and once more to its first, so thread 0 raises "Video
                    // loaded" five times a burst and the others four.
                    const Event& event = kEvents[(t + i) % kEvents.size()];
                    const bool handled =
                        event.rewarded ? sdk.raise(event.rewarded) : sdk.raise(event.interstitial);
                    // An event that nobody took writes no line, so it is left out of the count, as
                    // is a finished video, which has no fixed line.
                    if (handled && event.line != nullptr) {
                        ++delivered[t][event.line];
                    }
                }
                std::this_thread::yield();
            }
            --running;
        });
    }
    // Screen changes go on for as long as any thread is still raising, so the bursts meet every
    // kind of change.
    while (running > 0) {
        ASSERT_EQ(game.play("load 1\nframes 2\nload 2\nframes 1\nload 4\nframes 1\nload 0\n"
                            "frames 1"),
                  "");
    }
    for (auto& raiser : raisers) {
        raiser.join();
    }
    // Run after the joins, to let the game work off events still waiting before the log is
    // counted.
    ASSERT_EQ(game.play("frames 2"), "");

    std::map<std::string, int> expected;
    for (const auto& counts : delivered) {
        for (const auto& [line, count] : counts) {
            expected[line] += count;
        }
    }
    // Without this check the loop below would pass with nothing to compare.
    ASSERT_FALSE(expected.empty()) << "no event reached the advertising manager";
    const auto lines = game.logLines();
    for (const auto& [line, count] : expected) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), count) << line;
    }
    // A last plain round shows that the game can still open a question and go back to the menu.
    EXPECT_EQ(game.play("load 1\nadvance 4\nexpect-game scount 1\nback\nexpect-screen 0"), "");
}

}  // namespace
}  // namespace velora::faults
