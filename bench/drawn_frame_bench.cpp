#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/looks/palette.h"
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

// A frame of a screen change's fade: the screen beneath as it is, a veil of
// the background's colour over the whole canvas a little clearer than in the
// frame before. The veil here is the benchmark's own, so that its alpha moves
// every frame however long this runs.
void BM_VeiledScreenFrame(benchmark::State& state) {
    ScreenSetup setup(static_cast<int>(state.range(0)));
    velora::platform::Object& veil = setup.engine.create("benchmark veil");
    veil.rect = {0, 0, velora::app::ui::kCanvasWidth, velora::app::ui::kCanvasHeight};
    auto& image = veil.add<velora::platform::Image>(velora::app::ui::theme::kBackground, 0,
                                                    velora::platform::Shadow::None);
    auto frontEnd = openFrontEnd(setup, state);
    if (!frontEnd) {
        return;
    }
    int step = 0;
    const auto nextVeil = [&] {
        velora::platform::Color colour = velora::app::ui::theme::kBackground;
        colour.a = 0.2f + 0.05f * static_cast<float>(step++ % 10);
        image.setColor(colour);
        frontEnd->step(0);
    };
    for (int frame = 0; frame < 4; ++frame) {
        nextVeil();
    }
    const auto drawnBefore = frontEnd->framesDrawn();
    velora::bench::countedLoop(state, "veiled frame, screen " + std::to_string(state.range(0)),
                               nextVeil);
    state.counters["frames_drawn_per_frame"] =
        benchmark::Counter(static_cast<double>(frontEnd->framesDrawn() - drawnBefore),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VeiledScreenFrame)->Apply(velora::bench::everyScreen);

// A whole change of screen as the player sees it, from the press's frame to
// the first frame with the veil gone (fourteen frames at 60 a second): the
// screen built, drawn under its veil, the veil clearing. The changes go from
// the menu to the screen and back in turn; the figure is one change.
void BM_ScreenChange(benchmark::State& state) {
    const int screen = static_cast<int>(state.range(0));
    ScreenSetup setup(velora::app::kMenuScreen);
    auto frontEnd = openFrontEnd(setup, state);
    if (!frontEnd) {
        return;
    }
    bool there = false;
    const auto change = [&] {
        there = !there;
        setup.engine.requestLoad(there ? screen : velora::app::kMenuScreen);
        for (int frame = 0; frame < 15; ++frame) {
            frontEnd->step(frame == 0 ? 0 : 1.0 / 60.0);
        }
    };
    // Once each way first, as in play: the texts each screen shows are built.
    change();
    change();
    velora::bench::countedLoop(state, "screen change, screen " + std::to_string(screen), change);
}
BENCHMARK(BM_ScreenChange)
    ->ArgName("screen")
    ->Arg(velora::app::kGameScreen)
    ->Arg(velora::app::kLeaderboardScreen)
    ->Arg(velora::app::kSuggestionScreen);

}  // namespace
