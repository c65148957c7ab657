#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine.h"
#include "platform/http/http_client.h"

namespace velora::testing {

// Steps frames of `dt` until no request is in flight and every completion
// has reached its sequence, including requests those frames start. A guard
// against a hang, not a measure (loopback answers in milliseconds): past the
// deadline the test fails, naming how many requests were still running.
inline void settle(platform::Engine& engine, double dt = 1.0 / 60.0,
                   std::chrono::seconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    int quietFrames = 0;
    while (quietFrames < 2) {
        if (std::chrono::steady_clock::now() > end) {
            FAIL() << engine.http().inFlight() << " request(s) still in flight after "
                   << deadline.count() << " s";
        }
        engine.runFrame(dt, {});
        quietFrames = engine.http().inFlight() == 0 ? quietFrames + 1 : 0;
        if (quietFrames == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace velora::testing
