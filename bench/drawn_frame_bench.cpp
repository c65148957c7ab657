#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/instruction_count.h"
#include "bench/screen_setup.h"
#include "platform/sdl/front_end.h"
#include "platform/widgets.h"

namespace {

using velora::bench::ScreenSetup;
using velora::platform::sdl::SdlFrontEnd;

std::unique_ptr<SdlFrontEnd> openFrontEnd(ScreenSetup& setup, benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto frontEnd = SdlFrontEnd::open(setup.engine, {}, error);
    if (!frontEnd) {
        state.SkipWithError(error.c_str());
    }
    return frontEnd;
}

// One frame of a screen in the SDL front end that has to be drawn: input, the
// engine frame and the drawing of every widget, under the offscreen driver
// unless another is set. A thin bar added at the bottom edge changes every
// frame so that each one is drawn; text textures are built on the first frame
// and reused after, as in play.
void BM_DrawnScreenFrame(benchmark::State& state) {
    ScreenSetup setup(static_cast<int>(state.range(0)));
    velora::platform::Object& changing = setup.engine.create("benchmark bar");
    changing.rect = {0, 958, 540, 2};
    auto& bar = changing.add<velora::platform::FillImage>();
    auto frontEnd = openFrontEnd(setup, state);
    if (!frontEnd) {
        return;
    }
    // A few frames first, as in play: the lists a frame is recorded and
    // compared in have grown to the screen's size by then.
    bool full = false;
    for (int frame = 0; frame < 4; ++frame) {
        full = !full;
        bar.setFill(full ? 1.0f : 0.0f);
        frontEnd->step(0);
    }
    const auto textBefore = frontEnd->textBuilds();
    const auto drawnBefore = frontEnd->framesDrawn();
    velora::bench::countedLoop(state, "drawn frame, screen " + std::to_string(state.range(0)), [&] {
        full = !full;
        bar.setFill(full ? 1.0f : 0.0f);
        frontEnd->step(0);
    });
    // 1 and 0 while the redraw and the text cache work as meant.
    state.counters["frames_drawn_per_frame"] =
        benchmark::Counter(static_cast<double>(frontEnd->framesDrawn() - drawnBefore),
                           benchmark::Counter::kAvgIterations);
    state.counters["text_builds_per_frame"] =
        benchmark::Counter(static_cast<double>(frontEnd->textBuilds() - textBefore),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawnScreenFrame)->Apply(velora::bench::everyScreen);

// The same frame when nothing on the screen changed, so nothing is drawn.
void BM_SteadyScreenFrame(benchmark::State& state) {
    ScreenSetup setup(static_cast<int>(state.range(0)));
    auto frontEnd = openFrontEnd(setup, state);
    if (!frontEnd) {
        return;
    }
    frontEnd->step(0);
    const auto drawnBefore = frontEnd->framesDrawn();
    velora::bench::countedLoop(state, "steady frame, screen " + std::to_string(state.range(0)),
                               [&] { frontEnd->step(0); });
    state.counters["frames_drawn_per_frame"] =
        benchmark::Counter(static_cast<double>(frontEnd->framesDrawn() - drawnBefore),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteadyScreenFrame)->Apply(velora::bench::everyScreen);

}  // namespace
