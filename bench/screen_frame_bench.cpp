#include <benchmark/benchmark.h>

#include "bench/screen_setup.h"

namespace {

using velora::bench::ScreenSetup;

// One frame of a screen with all its widgets and controllers, without
// drawing, as headless runs and tests pay for it. Zero-length frames keep the
// screen as it is (an open question stays open) however long this runs.
void BM_HeadlessScreenFrame(benchmark::State& state) {
    ScreenSetup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        setup.engine.runFrame(0, {});
    }
}
BENCHMARK(BM_HeadlessScreenFrame)->Apply(velora::bench::everyScreen);

}  // namespace
