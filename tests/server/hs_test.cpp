/*
 * Drives the leaderboard screen through a real HTTP request to a loopback server and checks its
 * labels, the log and what happens when the player leaves early. A test sets the reply, opens the
 * screen and then runs frames, because the screen moves on only as frames run. The server's
 * handler runs on another thread, so the reply fields and the recorded targets are shared under
 * `mutex`. With `held` set the handler waits at the server's gate, which keeps a request in flight
 * for as long as a test needs.
 */
#include "server/hs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "app/screens/screens.h"
#include "platform/http/curl_http_client.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "tests/platform/http/loopback_server.h"
#include "tests/support/test_engine.h"

namespace velora::server {
namespace {

using namespace std::chrono_literals;
using platform::TextLabel;

// The leaderboard screen, with its real screen data, on a headless engine
// whose HTTP client is the real one, against a server on loopback.
class LeaderboardScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        server.routes().Get("/dorvak/display.php",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                std::string body;
                                {
                                    std::lock_guard lock(mutex);
                                    targets.push_back(request.target);
                                    body = replyBody;
                                    response.status = replyStatus;
                                    // The wait keeps `mutex` locked, so a test must open the gate
                                    // before it calls reply() or locks the mutex itself.
                                    if (held) {
                                        // Released by the test, or when the server stops.
                                        server.gate().wait();
                                    }
                                }
                                response.set_content(body, "text/plain; charset=utf-8");
                            });
        server.start();
        context.server.baseUrl = server.url("/dorvak/");
        http.emplace(t.engine.mainThread(), t.log);
        t.engine.setHttp(&*http);
        t.engine.registerScreen(0, [](platform::Engine& engine) { engine.create("menu"); });
        // The context is handed over when the screen is built, not here, so a test can still
        // change the base URL between SetUp and open().
        t.engine.registerScreen(
            2, [this](platform::Engine& engine) { app::buildLeaderboardScreen(engine, context); });
    }

    void reply(int status, std::string body) {
        std::lock_guard lock(mutex);
        replyStatus = status;
        replyBody = std::move(body);
    }

    // The load is carried out by the next frame, which is run with no time passing. A failed
    // ASSERT in this helper returns from the helper only, and the test goes on.
    void open() {
        t.engine.requestLoad(2);
        t.frame(0);
        ASSERT_EQ(t.engine.currentScreen(), 2);
    }

    // Frames with a still clock until every request has come back and its
    // sequence has run its next step.
    void waitRequests() {
        // The deadline runs on the real clock, while the frames pass zero seconds, so the screen's
        // own timers do not advance during the wait.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (t.engine.http().inFlight() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a request did not complete";
            t.frame(0);
            std::this_thread::sleep_for(1ms);
        }
        // One more frame lets the sequence that waited for the request act on its result.
        t.frame(0);
    }

    void back() {
        platform::FrameInput input;
        input.backKeyDown = true;
        t.frame(1.0 / 60.0, input);
    }

    // Use it only while the leaderboard is loaded: find() gives null for these names once the
    // screen has been left, and the result is dereferenced unchecked.
    TextLabel& label(const char* name) { return *t.engine.find(name)->get<TextLabel>(); }

    velora::testing::LoopbackServer server;
    std::mutex mutex;
    int replyStatus = 200;
    std::string replyBody;
    bool held = false;
    std::vector<std::string> targets;

    app::ScreenContext context;
    velora::testing::TestEngine t;
    // Declared after `t` so that it is destroyed first, since it was given the engine's main
    // thread and the log that `t` owns. It is optional because it can be made only in SetUp.
    std::optional<platform::CurlHttpClient> http;
};

TEST_F(LeaderboardScreen, ShowsTheColumnsAndTheConnectedStatus) {
    // Every entry with a comma adds one line to both columns, even if one side is empty, which
    // keeps names and scores level: "Deniz,|Ece,95" gives the scores "\n95\n". A third field is
    // dropped, so "Deniz,120,2024" shows 120.
    const struct {
        const char* body;
        const char* names;
        const char* scores;
    } cases[] = {
        {"Deniz,120|Ece,95", "Deniz\nEce\n", "120\n95\n"},
        {"Deniz,120", "Deniz\n", "120\n"},
        {"Deniz,120,2024|Ece,95", "Deniz\nEce\n", "120\n95\n"},
        {"Deniz,|Ece,95", "Deniz\nEce\n", "\n95\n"},
        {",120|Ece,95", "\nEce\n", "120\n95\n"},
        // Blanks and line ends are part of the texts.
        {" Deniz ,120\r\n", " Deniz \n", "120\r\n\n"},
        {"Ayşe Işık,77", "Ayşe Işık\n", "77\n"},
        // Entries without a comma are skipped; the rest still show.
        {"", "", ""},
        {"Deniz,120|", "Deniz\n", "120\n"},
        {"Deniz,120||Ece,95", "Deniz\nEce\n", "120\n95\n"},
        {"||", "", ""},
        {"Deniz|Ece,95", "Ece\n", "95\n"},
    };
    // The cases share one engine and server. Each ends with back(), so the next open() builds the
    // screen again and no text is left from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        reply(200, c.body);
        open();
        waitRequests();
        EXPECT_EQ(label("nicklertxt").text(), c.names);
        EXPECT_EQ(label("puanlartxt").text(), c.scores);
        EXPECT_EQ(label("durum").text(), "Bağlandı!");
        EXPECT_EQ(label("durum").color(), platform::kGreen);
        EXPECT_TRUE(label("durum").drawn());
        EXPECT_TRUE(t.logged.contains(platform::logSafe(c.body)));

        // The status goes away three seconds after the reply: still drawn at 2.9, gone at 3.1, and
        // not shown again later. The exact sums hold because waitRequests() let no time pass.
        t.advance(2.9);
        EXPECT_TRUE(label("durum").drawn());
        t.advance(0.2);
        EXPECT_FALSE(label("durum").drawn());
        t.advance(5);
        EXPECT_FALSE(label("durum").drawn());

        back();
        EXPECT_EQ(t.engine.currentScreen(), 0);
    }
    // The targets are written on the server's threads, hence the lock.
    std::lock_guard lock(mutex);
    for (const std::string& target : targets) {
        EXPECT_EQ(target, "/dorvak/display.php?app=velora");
    }
}

TEST_F(LeaderboardScreen, FailureShowsTheErrorStatusAndLogsBodyThenError) {
    reply(500, "hata sayfası");
    open();
    waitRequests();
    EXPECT_EQ(label("durum").text(), "Bağlantı Hatası!");
    EXPECT_EQ(label("durum").color(), platform::kRed);
    // The columns keep what the screen data gave them.
    EXPECT_EQ(label("nicklertxt").text(), "");
    EXPECT_EQ(label("puanlartxt").text(), "");
    const std::vector<std::string> lines = t.logged.lines();
    // Without this check, size() - 2 would wrap around for a shorter log and index far outside it.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "hata sayfası");
    EXPECT_EQ(lines.back(), "500 Internal Server Error");

    // Past the three seconds after which the success status disappears; the error status has to
    // stay.
    t.advance(5);
    EXPECT_TRUE(label("durum").drawn());
    EXPECT_EQ(label("durum").text(), "Bağlantı Hatası!");
    back();
    EXPECT_EQ(t.engine.currentScreen(), 0);
}

TEST_F(LeaderboardScreen, NoConnectionLogsAnEmptyBodyThenCurlsError) {
    // The .invalid domain is reserved and does not resolve, so the request fails before any server
    // is reached. The wording of the error is curl's own, so the test asks only that there is one.
    context.server.baseUrl = "http://velora-no-such-host.invalid/dorvak/";
    open();
    waitRequests();
    EXPECT_EQ(label("durum").text(), "Bağlantı Hatası!");
    const std::vector<std::string> lines = t.logged.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_NE(lines.back(), "");
}

TEST_F(LeaderboardScreen, BackKeyWhileFetchingLeavesAndTheReplyIsNeverRead) {
    reply(200, "Deniz,120|Ece,95");
    {
        // Set before the screen opens, so the handler is sure to find it when the request arrives.
        std::lock_guard lock(mutex);
        held = true;
    }
    open();
    // Frames run until the handler is waiting at the gate. Without this the back key could come
    // before the request was sent, and the test would not cover leaving in the middle of one.
    while (server.gate().waiting() == 0) {
        t.frame(0);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(label("durum").text(), "Bağlanıyor...");
    back();
    ASSERT_EQ(t.engine.currentScreen(), 0);
    EXPECT_EQ(t.engine.find("durum"), nullptr);

    // The reply is released only after the screen has gone. Four more seconds would give any
    // leftover step, including the three-second timer, time to show itself; the body must not be
    // logged and no label may come back.
    server.gate().open();
    waitRequests();
    t.advance(4);
    EXPECT_FALSE(t.logged.contains("Deniz,120|Ece,95"));
    EXPECT_EQ(t.engine.find("nicklertxt"), nullptr);
    EXPECT_NE(t.engine.find("menu"), nullptr);
}

}  // namespace
}  // namespace velora::server
