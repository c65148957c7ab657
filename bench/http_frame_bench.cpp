#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/widgets.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/test_engine.h"

namespace {

using namespace velora::platform;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRequests = 100;
constexpr auto kServerDelay = 300ms;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);

// A leaderboard server that takes its time over every reply, with a thread
// for each request so that all of them are held at once.
struct SlowServer {
    velora::testing::QuizServerDouble server{velora::testing::kTestSecretKey};

    SlowServer() {
        std::string body;
        for (int i = 0; i < 50; ++i) {
            body += "Oyuncu " + std::to_string(i) + "," + std::to_string(1000 - i) + "|";
        }
        server.setStanding(velora::testing::Script::Display, {.body = body, .delay = kServerDelay});
    }
    std::string url() const { return server.baseUrl() + "display.php?app=velora"; }
};

// What the leaderboard does with a reply, on each of many labels.
Sequence fetchInto(Engine& engine, std::string url, TextLabel& label, int& completed) {
    const HttpOutcome outcome = co_await engine.http().get(url);
    label.setText(outcome.error.empty() ? outcome.body : outcome.error);
    ++completed;
}

struct FrameStats {
    double longest = 0;
    double total = 0;
    long frames = 0;

    void add(double seconds) {
        longest = std::max(longest, seconds);
        total += seconds;
        ++frames;
    }
};

// Frames at 60 per second, as the window's loop runs them, while 100
// leaderboard requests wait on a slow server. The reported time is the
// frames' own work; `longest_frame_ms` is the figure that matters: a frame
// that waited on the network would show here.
void BM_FramesWhileRequestsInFlight(benchmark::State& state) {
    SlowServer server;
    velora::testing::TestEngine t{velora::testing::hostWithServer(server.server.baseUrl())};
    Engine& engine = t.engine;
    Object& host = engine.create("akis");
    TextLabel& label = host.add<TextLabel>();

    FrameStats stats;
    for (auto _ : state) {
        int completed = 0;
        const Clock::time_point started = Clock::now();
        double work = 0;
        for (int i = 0; i < kRequests; ++i) {
            host.run(fetchInto(engine, server.url(), label, completed));
        }
        work += std::chrono::duration<double>(Clock::now() - started).count();
        Clock::time_point next = Clock::now();
        while (completed < kRequests) {
            const Clock::time_point before = Clock::now();
            engine.runFrame(1.0 / 60.0, {});
            const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
            stats.add(seconds);
            work += seconds;
            next += kFramePeriod;
            std::this_thread::sleep_until(next);
        }
        state.SetIterationTime(work);
    }
    state.counters["longest_frame_ms"] = stats.longest * 1e3;
    state.counters["mean_frame_ms"] = stats.frames > 0 ? stats.total / stats.frames * 1e3 : 0;
    state.counters["frames"] = static_cast<double>(stats.frames);
}
BENCHMARK(BM_FramesWhileRequestsInFlight)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same engine with nothing in flight, for comparison.
void BM_FrameIdle(benchmark::State& state) {
    velora::testing::TestEngine t{
        velora::testing::hostWithServer(velora::testing::kUnreachableServer)};
    Engine& engine = t.engine;
    engine.create("akis").add<TextLabel>();
    for (auto _ : state) {
        engine.runFrame(1.0 / 60.0, {});
    }
}
BENCHMARK(BM_FrameIdle);

}  // namespace
