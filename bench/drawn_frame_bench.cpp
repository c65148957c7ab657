#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/screen_setup.h"
#include "platform/sdl/front_end.h"

namespace {

using velora::bench::ScreenSetup;

// One frame of a screen in the SDL front end, input, engine frame and drawing
// of every widget, under the offscreen driver unless another is set. Text
// textures are built on the first frame and reused after, as in play.
void BM_DrawnScreenFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ScreenSetup setup(static_cast<int>(state.range(0)));
    std::string error;
    auto frontEnd = velora::platform::sdl::SdlFrontEnd::open(setup.engine, {}, error);
    if (!frontEnd) {
        state.SkipWithError(error.c_str());
        return;
    }
    frontEnd->step(0);
    const auto builtBefore = frontEnd->textBuilds();
    for (auto _ : state) {
        frontEnd->step(0);
    }
    // Zero once the cache works: a steady screen builds no text again.
    state.counters["text_builds_per_frame"] =
        benchmark::Counter(static_cast<double>(frontEnd->textBuilds() - builtBefore),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawnScreenFrame)->Apply(velora::bench::everyScreen);

}  // namespace
