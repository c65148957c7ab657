#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/http/curl_http_client.h"
#include "platform/widgets.h"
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
class SlowServer {
  public:
    SlowServer() {
        std::string body;
        for (int i = 0; i < 50; ++i) {
            body += "Oyuncu " + std::to_string(i) + "," + std::to_string(1000 - i) + "|";
        }
        server_.new_task_queue = [] { return new httplib::ThreadPool(kRequests + 8); };
        server_.Get("/dorvak/display.php",
                    [body](const httplib::Request&, httplib::Response& response) {
                        std::this_thread::sleep_for(kServerDelay);
                        response.set_content(body, "text/plain; charset=utf-8");
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SlowServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/dorvak/display.php?app=velora";
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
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
    velora::testing::TestEngine t;
    Engine& engine = t.engine;
    CurlHttpClient http(engine.mainThread(), t.log);
    engine.setHttp(&http);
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
    velora::testing::TestEngine t;
    Engine& engine = t.engine;
    CurlHttpClient http(engine.mainThread(), t.log);
    engine.setHttp(&http);
    engine.create("akis").add<TextLabel>();
    for (auto _ : state) {
        engine.runFrame(1.0 / 60.0, {});
    }
}
BENCHMARK(BM_FrameIdle);

}  // namespace
