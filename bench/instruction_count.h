#pragma once

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <charconv>
#include <string>

namespace velora::bench {

// Runs a benchmark's loop. Under callgrind the loop's instructions, every
// thread's share, are counted from zero and dumped apart as "<figure>
// iterations=<n>", which tools/measure.sh divides: instruction counts repeat
// from run to run where times on a shared machine do not. Outside callgrind
// the requests cost a few instructions per loop, not per iteration. The
// dump's name is made ready before counting starts, so that the count holds
// no allocation of its own.
template <typename Body>
void countedLoop(benchmark::State& state, const std::string& figure, Body&& body) {
    std::string name = figure + " iterations=";
    name.reserve(name.size() + 24);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        body();
    }
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, state.iterations()).ptr;
    name.append(digits, end);
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

}  // namespace velora::bench
