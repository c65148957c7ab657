// The longest frame of the real leaderboard screen while it asks for and reads
// a board as long as the HTTP client takes (the reply cap). The transfer runs
// on the client's worker; what the main thread does with the reply (columns,
// layout) is bounded by the cap, and this shows by how much.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/screens/screens.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine.h"
#include "platform/http/curl_http_client.h"
#include "platform/link_opener.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/widgets.h"

namespace {

using namespace velora;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kFramePeriod = std::chrono::microseconds(16667);

// "Oyuncu N,N|..." up to the client's cap, sent at once or in slices.
std::string boardAtTheCap() {
    const std::size_t cap = platform::CurlHttpOptions{}.maxBodyBytes;
    std::string board;
    for (int i = 0;; ++i) {
        const std::string entry = "Oyuncu " + std::to_string(i) + "," + std::to_string(i) + "|";
        if (board.size() + entry.size() > cap) {
            return board;
        }
        board += entry;
    }
}

class BoardServer {
  public:
    // `slice` bytes every `pause`; a slice of the whole board sends it at once.
    BoardServer(std::size_t slice, std::chrono::milliseconds pause) : board_(boardAtTheCap()) {
        server_.Get("/dorvak/display.php", [this, slice, pause](const httplib::Request&,
                                                                httplib::Response& response) {
            response.set_content_provider(
                board_.size(), "text/plain; charset=utf-8",
                [this, slice, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(pause);
                    const std::size_t n = std::min(slice, board_.size() - offset);
                    return sink.write(board_.data() + offset, n);
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~BoardServer() {
        server_.stop();
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dorvak/"; }

  private:
    std::string board_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

struct QuietLog : platform::Log {
    QuietLog() { setStderr(false); }
};

// Frames at 60 a second from loading the leaderboard until it shows the board.
void leaderboardFrames(benchmark::State& state, std::size_t slice,
                       std::chrono::milliseconds pause) {
    BoardServer server(slice, pause);
    double longest = 0;
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        QuietLog log;
        platform::SeededRandom random{7};
        platform::MemorySettingsStore settings;
        platform::LoggedLinkOpener links{log};
        platform::ads::LocalAdNetwork ads{{}, platform::ads::AdClock::Manual, log};
        app::ScreenContext context{{server.baseUrl(), "abcdefghijklmn"},
                                   &ads,
                                   "0123456789abcdef0123456789abcdef0123456789abcdef",
                                   "https://store.velora.example/",
                                   "1.0.0"};
        platform::Engine engine{{.log = &log,
                                 .random = &random,
                                 .settings = &settings,
                                 .http = nullptr,
                                 .links = &links}};
        platform::CurlHttpOptions options;
        options.redirectSchemes = "http,https";
        platform::CurlHttpClient http(engine.mainThread(), log, options);
        engine.setHttp(&http);
        app::registerScreens(engine, context);
        engine.loadNow(app::kLeaderboardScreen);
        double work = 0;
        Clock::time_point next = Clock::now();
        // Until the reply has been shown and a few frames have drawn it.
        for (int after = 0; after < 10; after += http.inFlight() == 0 ? 1 : 0) {
            const Clock::time_point before = Clock::now();
            engine.runFrame(1.0 / 60.0, {});
            const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
            longest = std::max(longest, seconds);
            total += seconds;
            work += seconds;
            ++frames;
            next += kFramePeriod;
            std::this_thread::sleep_until(next);
        }
        state.SetIterationTime(work);
        const auto* status = engine.find("durum")->get<platform::TextLabel>();
        if (status->text() != "Bağlandı!") {
            state.SkipWithError("the board was not shown");
        }
    }
    state.counters["longest_frame_ms"] = longest * 1e3;
    state.counters["mean_frame_ms"] = frames > 0 ? total / frames * 1e3 : 0;
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_LeaderboardReadsAReplyAtTheCap(benchmark::State& state) {
    leaderboardFrames(state, std::size_t{1} << 30, 0ms);
}
BENCHMARK(BM_LeaderboardReadsAReplyAtTheCap)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same board trickling in: 16 kB every 10 ms, a second and a bit in all.
void BM_LeaderboardReadsATricklingReplyAtTheCap(benchmark::State& state) {
    leaderboardFrames(state, 16 * 1024, 10ms);
}
BENCHMARK(BM_LeaderboardReadsATricklingReplyAtTheCap)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
