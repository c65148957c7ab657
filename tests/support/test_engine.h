#pragma once

#include <cstdint>
#include <string>

#include "app/game_host.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velora::testing {

inline const std::string kTestAppKey = "0123456789abcdef0123456789abcdef0123456789abcdef";
inline const std::string kTestSecretKey = "abcdefghijklmn";
inline const std::string kTestStoreLink =
    "https://apps.example.com/store/apps/details?id=tr.velora.quiz";
// Nothing listens on the discard port, so a request there fails at once.
inline const std::string kUnreachableServer = "http://127.0.0.1:9/dorvak/";

// The game's host with local, quiet services: the device store in memory,
// every request failing a frame later, the local ad network on a clock only
// a script moves, vibrations recorded and nothing echoed to standard error.
// Tests change what they need: a file store, the real HTTP client towards a
// loopback server, an SDK double.
inline app::HostOptions localHost(std::uint64_t seed = 42) {
    app::HostOptions options;
    options.logEcho = app::LogEcho::Off;
    options.seed = seed;
    options.screens = {
        {kUnreachableServer, kTestSecretKey}, nullptr, kTestAppKey, kTestStoreLink, "1.0.0"};
    return options;
}

// `localHost` pointed at a quiz server on loopback with the real client.
inline app::HostOptions hostWithServer(const std::string& baseUrl,
                                       const std::string& secretKey = kTestSecretKey,
                                       std::uint64_t seed = 42) {
    app::HostOptions options = localHost(seed);
    options.http = app::HttpKind::Curl;
    options.screens.server = {baseUrl, secretKey};
    return options;
}

inline app::HostOptions withSink(app::HostOptions options, platform::Log::Sink sink) {
    options.logSinks.push_back(std::move(sink));
    return options;
}

// A host with the game's screens registered and none loaded; the frame
// helpers step it the way the window's loop does. Engine tests register
// screens of their own over the game's.
struct TestEngine {
    explicit TestEngine(app::HostOptions options = localHost())
        : host(withSink(std::move(options), logged.sink())) {}

    // Every line from the first, the device store's reading included.
    platform::LogCapture logged;
    app::GameHost host;
    platform::Log& log = host.log();
    platform::Engine& engine = host.engine();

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
    platform::PressResult pressActive(const char* name) {
        platform::FrameInput input;
        input.presses.push_back(engine.findActive(name));
        return engine.runFrame(0, input).front();
    }
    void backKey() {
        platform::FrameInput input;
        input.backKeyDown = true;
        frame(0, input);
    }
};

}  // namespace velora::testing
