#include <benchmark/benchmark.h>

#include "bench/instruction_count.h"
#include "tests/game/game_fixture.h"

namespace {

using velora::testing::GameFixture;

// One frame of the game screen while a question is open: the clock step
// rewrites the clock label and the bar.
void BM_GameFrameWithQuestionOpen(benchmark::State& state) {
    GameFixture f;
    f.t.advance(3);
    // Zero-length frames keep the question open however long this runs.
    velora::bench::countedLoop(state, "headless frame, question open", [&f] { f.t.frame(0); });
    benchmark::DoNotOptimize(f.game()->state().timer);
}
BENCHMARK(BM_GameFrameWithQuestionOpen);

// A whole game of 235 right answers, one second each, at 60 frames a second:
// about 42,500 frames from the screen load to the completion message.
void BM_WholeGame(benchmark::State& state) {
    for (auto _ : state) {
        GameFixture f;
        f.t.advance(3);
        for (int turn = 0; turn < 235; ++turn) {
            f.t.advance(1);
            f.answer(GameFixture::Answer::Right);
            f.t.advance(2);
        }
        f.t.advance(0.5);
        benchmark::DoNotOptimize(f.game()->puan);
    }
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond);

}  // namespace
