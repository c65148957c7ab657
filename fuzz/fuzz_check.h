#pragma once

#include <cstdio>
#include <cstdlib>

namespace velora::fuzz {

// A broken property: says which one and aborts, so libFuzzer keeps the input
// as a crash. Unlike assert() it stays on in optimised builds.
inline void check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace velora::fuzz
