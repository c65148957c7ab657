#pragma once

#include <benchmark/benchmark.h>

#include "app/screens/screens.h"
#include "platform/engine.h"
#include "tests/support/test_engine.h"

namespace velora::bench {

// The game's real screens in the game's host with quiet, local services:
// every request fails at once and advertisements load on a clock nobody
// moves. Built on a screen and run for five seconds of frames, so a game
// shows its first question and the leaderboard its connection failure.
struct ScreenSetup {
    velora::testing::TestEngine t{velora::testing::localHost(7)};
    platform::Engine& engine = t.engine;

    explicit ScreenSetup(int screen) {
        engine.loadNow(screen);
        for (int frame = 0; frame < 300; ++frame) {
            engine.runFrame(1.0 / 60.0, {});
        }
    }
};

// Every screen the game loads, by index.
inline void everyScreen(benchmark::internal::Benchmark* bench) {
    bench->ArgName("screen");
    for (int screen :
         {app::kMenuScreen, app::kGameScreen, app::kLeaderboardScreen, app::kSuggestionScreen}) {
        bench->Arg(screen);
    }
}

}  // namespace velora::bench
