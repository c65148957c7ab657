// The longest frame of the real leaderboard screen while it reads hostile or
// heavy replies: boards of 20,000 and of 100,000 entries (the longest a quiz
// server sends), at once or trickling in; a reply that never ends, cut at
// the reply cap; one that comes at a byte a second, left with the back key. The transfer runs on
// the client's worker; what the main thread does with a reply is bounded by the cap, and this shows
// by how much. `peak_rss_growth_mib` is the process's peak resident memory over what it held before
// the screen loaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/screens/screens.h"
#include "platform/engine.h"
#include "platform/http/curl_http_client.h"
#include "platform/widgets.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/test_engine.h"

namespace {

using namespace velora;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kFramePeriod = std::chrono::microseconds(16667);

// `entries` Turkish names with their scores, "Işıl Şahin 17,3401|...".
std::string boardOf(int entries) {
    std::string board;
    for (int i = 0; i < entries; ++i) {
        if (i > 0) {
            board += '|';
        }
        board += "Işıl Şahin " + std::to_string(i) + "," + std::to_string(3525 - i % 3525);
    }
    return board;
}

// The board server: `slice` bytes of the board every `pause`, or of an
// endless reply when `endless`.
struct BoardServer {
    velora::testing::QuizServerDouble server{velora::testing::kTestSecretKey};

    BoardServer(int entries, std::size_t slice, std::chrono::milliseconds pause, bool endless) {
        server.setStanding(velora::testing::Script::Display,
                           {.body = boardOf(entries),
                            .slice = std::min(slice, std::size_t{1} << 20),
                            .pause = pause,
                            .endless = endless});
    }
    std::string baseUrl() const { return server.baseUrl(); }
};

long statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stol(line.substr(std::string_view(field).size()));
        }
    }
    return 0;
}

// What one run of the leaderboard screen should do with the server's reply.
struct Plan {
    int entries;
    std::size_t slice;
    std::chrono::milliseconds pause;
    bool endless;
    // Shown once the reply has been dealt with; empty: the back key is pressed
    // after `frames` frames instead.
    const char* shown;
    int frames = 0;
};

// Frames at 60 a second from loading the leaderboard until it shows `shown`
// (or until the back key has left it).
void leaderboardFrames(benchmark::State& state, const Plan& plan) {
    BoardServer server(plan.entries, plan.slice, plan.pause, plan.endless);
    double longest = 0;
    double total = 0;
    long frames = 0;
    long rssGrowth = 0;
    for (auto _ : state) {
        velora::testing::TestEngine t{velora::testing::hostWithServer(server.baseUrl())};
        platform::Engine& engine = t.engine;
        platform::HttpClient& http = engine.http();
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKib("VmRSS:");
        engine.loadNow(app::kLeaderboardScreen);
        double work = 0;
        Clock::time_point next = Clock::now();
        const auto frame = [&](const platform::FrameInput& input) {
            const Clock::time_point started = Clock::now();
            engine.runFrame(1.0 / 60.0, input);
            const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
            longest = std::max(longest, seconds);
            total += seconds;
            work += seconds;
            ++frames;
            next += kFramePeriod;
            std::this_thread::sleep_until(next);
        };
        if (plan.shown) {
            // Until the reply has been dealt with, the columns and their ranks
            // are filled (or the failure shown), and a few frames more.
            const auto& names = *engine.find("nicklertxt")->get<platform::TextLabel>();
            const auto& ranks = *engine.find("siralar")->get<platform::TextLabel>();
            const auto settled = [&] {
                return http.inFlight() == 0 &&
                       (engine.find("durum")->get<platform::TextLabel>()->text() != "Bağlandı!" ||
                        (!names.text().empty() && !ranks.text().empty()));
            };
            for (int after = 0, guard = 0; after < 10 && guard < 3600; ++guard) {
                frame({});
                after += settled() ? 1 : 0;
            }
            if (engine.find("durum")->get<platform::TextLabel>()->text() != plan.shown) {
                state.SkipWithError("the leaderboard did not show what it should");
            }
        } else {
            for (int i = 0; i < plan.frames; ++i) {
                frame({});
            }
            platform::FrameInput back;
            back.backKeyDown = true;
            frame(back);
            frame({});
            if (http.inFlight() != 0) {
                state.SkipWithError("the request outlived its screen");
            }
        }
        rssGrowth = std::max(rssGrowth, statusKib("VmHWM:") - before);
        state.SetIterationTime(work);
    }
    state.counters["longest_frame_ms"] = longest * 1e3;
    state.counters["mean_frame_ms"] = frames > 0 ? total / frames * 1e3 : 0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["peak_rss_growth_mib"] = static_cast<double>(rssGrowth) / 1024.0;
}

void BM_LeaderboardShowsABoard(benchmark::State& state) {
    leaderboardFrames(
        state, {static_cast<int>(state.range(0)), std::size_t{1} << 30, 0ms, false, "Bağlandı!"});
}
BENCHMARK(BM_LeaderboardShowsABoard)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The longest board trickling in: 64 kB every 10 ms, a third of a second in all.
void BM_LeaderboardShowsATricklingBoard(benchmark::State& state) {
    leaderboardFrames(state, {100000, 64 * 1024, 10ms, false, "Bağlandı!"});
}
BENCHMARK(BM_LeaderboardShowsATricklingBoard)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A reply that never ends, as fast as loopback carries it: cut at the cap.
void BM_LeaderboardUnderAnEndlessReply(benchmark::State& state) {
    leaderboardFrames(state, {20000, 256 * 1024, 0ms, true, "Bağlantı Hatası!"});
}
BENCHMARK(BM_LeaderboardUnderAnEndlessReply)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A byte a second for three seconds, then the back key.
void BM_LeaderboardLeftDuringAByteASecondReply(benchmark::State& state) {
    leaderboardFrames(state, {1000, 1, 1000ms, true, nullptr, 180});
}
BENCHMARK(BM_LeaderboardLeftDuringAByteASecondReply)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
