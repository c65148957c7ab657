#pragma once

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>

namespace velora::bench {

// Runs a benchmark's loop. Under callgrind the loop's instructions, every
// thread's share, are counted from zero and dumped apart as "<figure>
// iterations=<n>", which tools/measure.sh divides: instruction counts repeat
// from run to run where times on a shared machine do not. Outside callgrind
// the requests cost a few instructions per loop, not per iteration.
template <typename Body>
void countedLoop(benchmark::State& state, const std::string& figure, Body&& body) {
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        body();
    }
    const std::string name = figure + " iterations=" + std::to_string(state.iterations());
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

}  // namespace velora::bench
