#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "tests/game/game_fixture.h"

namespace {

using velora::testing::GameFixture;
using Clock = std::chrono::steady_clock;

// The frame that draws the next question, with `asked` questions already
// asked in this game. The draw picks rows at random until it finds one not
// asked yet, so at the end of the bank (234 asked, one left) it expects 235
// picks where at the start it needs one. Each iteration plays a fresh game up
// to that point untimed and times only that frame.
void BM_FrameThatDrawsAQuestion(benchmark::State& state) {
    const auto asked = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        GameFixture f;
        auto nextDrawFrame = [&] {
            const std::int32_t before = f.game()->state().scount;
            while (true) {
                const auto start = Clock::now();
                f.t.frame();
                const auto end = Clock::now();
                if (f.game()->state().scount != before) {
                    return std::chrono::duration<double>(end - start).count();
                }
            }
        };
        double seconds = nextDrawFrame();
        while (f.game()->state().scount <= asked) {
            f.answer(GameFixture::Answer::Right);
            seconds = nextDrawFrame();
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_FrameThatDrawsAQuestion)
    ->ArgName("asked")
    ->Arg(0)
    ->Arg(234)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
