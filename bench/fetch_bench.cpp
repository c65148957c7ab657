#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench/instruction_count.h"
#include "leaderboard/board_columns.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/widgets.h"
#include "protocol/board_reply.h"
#include "protocol/endpoints.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_engine.h"

namespace {

using namespace velora;
using namespace std::chrono_literals;

// A board of 100 entries, as display.php sends it.
std::string board() {
    std::vector<protocol::BoardEntry> entries;
    for (int i = 0; i < 100; ++i) {
        entries.push_back({"Ayşe Işık " + std::to_string(i), 3290 - i});
    }
    return protocol::formatBoard(entries);
}

// The board on loopback from a process of its own, forked before the
// benchmarks start any thread, so that only the game's side of a fetch is
// counted. It ends with this process.
class BoardServer {
  public:
    BoardServer() {
        int ports[2];
        if (pipe(ports) != 0) {
            return;
        }
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            close(ports[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(0);
            }
            testing::LoopbackServer server;
            const std::string text = board();
            server.routes().Get("/dorvak/display.php",
                                [&text](const httplib::Request&, httplib::Response& response) {
                                    response.set_content(text, "text/plain; charset=utf-8");
                                });
            server.start();
            const int port = server.port();
            if (write(ports[1], &port, sizeof port) != sizeof port) {
                _exit(1);
            }
            while (true) {
                pause();
            }
        }
        close(ports[1]);
        if (pid_ < 0 || read(ports[0], &port_, sizeof port_) != sizeof port_) {
            port_ = 0;
        }
        close(ports[0]);
    }
    ~BoardServer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dorvak/"; }
    bool up() const { return port_ > 0; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

const BoardServer kServer;

std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// What a fetch costs at the least: libcurl's own blocking GET on one handle,
// reused, so that the connection stays open between requests.
void BM_BareCurlGet(benchmark::State& state) {
    if (!kServer.up()) {
        state.SkipWithError("the board server did not start");
        return;
    }
    CURL* easy = curl_easy_init();
    const std::string url = protocol::displayUrl(kServer.baseUrl());
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&body));
    curl_easy_perform(easy);
    bench::countedLoop(state, "bare curl get", [&] {
        body.clear();
        curl_easy_perform(easy);
        benchmark::DoNotOptimize(body);
    });
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_BareCurlGet)->Unit(benchmark::kMicrosecond);

// What the leaderboard does: the game's GET, then the reply split into the
// two columns and set on their labels.
platform::Sequence fetchBoard(platform::Engine& engine, const std::string& url,
                              platform::TextLabel& names, platform::TextLabel& scores, bool& done) {
    const platform::HttpOutcome outcome = co_await engine.http().get(url);
    std::string nameColumn;
    std::string scoreColumn;
    nameColumn.reserve(outcome.body.size());
    scoreColumn.reserve(outcome.body.size());
    std::vector<std::string_view> entries;
    std::vector<std::string_view> fields;
    protocol::splitKeepingEmpty(outcome.body, protocol::kEntrySeparator, entries);
    for (const std::string_view entry : entries) {
        protocol::splitKeepingEmpty(entry, protocol::kFieldSeparator, fields);
        leaderboard::appendEntry(fields, nameColumn, scoreColumn);
    }
    names.setText(std::move(nameColumn));
    scores.setText(std::move(scoreColumn));
    done = true;
}

// One leaderboard fetch by the game: the request handed to the HTTP worker,
// the answer brought back to the main loop, split and shown. The main loop
// sleeps between its frames until the answer is posted, as nothing else is
// due, so no waiting is counted.
void BM_LeaderboardFetch(benchmark::State& state) {
    if (!kServer.up()) {
        state.SkipWithError("the board server did not start");
        return;
    }
    testing::TestEngine t{testing::hostWithServer(kServer.baseUrl())};
    platform::Engine& engine = t.engine;
    platform::Object& host = engine.create("hs");
    auto& names = engine.create("nickler", &host).add<platform::TextLabel>();
    auto& scores = engine.create("puanlar", &host).add<platform::TextLabel>();
    const std::string url = protocol::displayUrl(kServer.baseUrl());
    auto fetch = [&] {
        bool done = false;
        host.run(fetchBoard(engine, url, names, scores, done));
        while (!done) {
            if (engine.http().inFlight() > 0) {
                engine.mainThread().waitForWork(1s);
            }
            engine.runFrame(0, {});
        }
    };
    // The first request starts the HTTP worker and opens the connection.
    fetch();
    bench::countedLoop(state, "leaderboard fetch", fetch);
    benchmark::DoNotOptimize(names.text());
}
BENCHMARK(BM_LeaderboardFetch)->Unit(benchmark::kMicrosecond);

}  // namespace
