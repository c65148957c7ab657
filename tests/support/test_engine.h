#pragma once

#include <memory>

#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"

namespace velora::testing {

// A real engine with in-memory settings, a seeded random source and a log
// that tests can read. HTTP fails every request unless a test sets a client.
struct TestEngine {
    platform::Log log;
    platform::LogCapture logged{log};
    platform::SeededRandom random{42};
    platform::MemorySettingsStore settings;
    platform::Engine engine{
        platform::Services{.log = &log, .random = &random, .settings = &settings, .http = nullptr}};
    platform::OfflineHttpClient offline{engine.mainThread()};

    TestEngine() {
        log.setStderr(false);
        engine.setHttp(&offline);
    }

    void frame(double dt = 1.0 / 60.0, const platform::FrameInput& input = {}) {
        engine.runFrame(dt, input);
    }
    void advance(double seconds, double dt = 1.0 / 60.0) {
        const auto frames = static_cast<long>(seconds / dt + 0.5);
        for (long i = 0; i < frames; ++i) {
            frame(dt);
        }
    }
    platform::PressResult press(const char* name) {
        platform::FrameInput input;
        input.presses.push_back(engine.find(name));
        return engine.runFrame(0, input).front();
    }
};

}  // namespace velora::testing
