#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine.h"
#include "platform/http/http_client.h"

namespace velora::testing {

// Steps frames of `dt` until every request has come back and its sequence
// has gone on (see settleRequests). A guard against a hang, not a measure:
// loopback answers in milliseconds. Past the deadline the test fails, naming
// how many requests were still running.
inline void settle(platform::Engine& engine, double dt = 1.0 / 60.0,
                   std::chrono::seconds deadline = std::chrono::seconds(20)) {
    if (!platform::settleRequests(
            engine.http(), [&engine, dt] { engine.runFrame(dt, {}); }, deadline)) {
        FAIL() << engine.http().inFlight() << " request(s) still in flight after "
               << deadline.count() << " s";
    }
}

}  // namespace velora::testing
