#include "leaderboard/hs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/screens/screens.h"
#include "platform/widgets.h"
#include "protocol/board_reply.h"
#include "protocol/limits.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/settle.h"
#include "tests/support/test_engine.h"

namespace velora::leaderboard {
namespace {

using namespace std::chrono_literals;
using platform::TextLabel;
using velora::testing::Script;

// The leaderboard screen, with its real screen data, on a headless engine
// whose HTTP client is the real one, against a server on loopback.
class LeaderboardScreen : public ::testing::Test {
  protected:
    // The reply stands until the next call replaces it, so it must be set before open.
    void reply(int status, std::string body) {
        server.setStanding(Script::Display, {status, std::move(body)});
    }

    void open() {
        t.engine.requestLoad(app::kLeaderboardScreen);
        // The requested load happens in this frame, which passes no time, so the label's timing
        // starts from zero.
        t.frame(0);
        ASSERT_EQ(t.engine.currentScreen(), app::kLeaderboardScreen);
    }

    // Frames with a still clock until every request has come back and its
    // sequence has run its next step.
    void waitRequests() { velora::testing::settle(t.engine, 0); }

    void back() {
        platform::FrameInput input;
        input.backKeyDown = true;
        t.frame(1.0 / 60.0, input);
    }

    // The object must be on the current screen; checks that something is gone use find directly.
    TextLabel& label(const char* name) { return *t.engine.find(name)->get<TextLabel>(); }

    // Declared before t, which needs its address, and therefore destroyed after the engine that
    // sends requests to it.
    velora::testing::QuizServerDouble server{velora::testing::kTestSecretKey};
    velora::testing::TestEngine t{velora::testing::hostWithServer(server.baseUrl())};
};

TEST_F(LeaderboardScreen, ShowsTheColumnsAndTheConnectedStatus) {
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
        {"Deniz,120|", "Deniz\n", "120\n"},
        {"Deniz,120||Ece,95", "Deniz\nEce\n", "120\n95\n"},
        {"Deniz|Ece,95", "Ece\n", "95\n"},
    };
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

        t.advance(2.9);
        EXPECT_TRUE(label("durum").drawn());
        t.advance(0.2);
        EXPECT_FALSE(label("durum").drawn());
        t.advance(5);
        EXPECT_FALSE(label("durum").drawn());

        back();
        EXPECT_EQ(t.engine.currentScreen(), 0);
    }
    for (const auto& request : server.seen()) {
        EXPECT_EQ(request.target, "/dorvak/display.php?app=velora");
    }
}

// A board with no row says so for the rest of the visit, in place of a
// status that would leave an empty panel behind.
TEST_F(LeaderboardScreen, ABoardWithNoRowSaysNoScoreIsThereYet) {
    for (const char* body : {"", "||", "Deniz|Ece"}) {
        SCOPED_TRACE(body);
        reply(200, body);
        open();
        waitRequests();
        EXPECT_EQ(label("nicklertxt").text(), "");
        EXPECT_EQ(label("puanlartxt").text(), "");
        t.advance(10);
        EXPECT_EQ(label("durum").text(), "Henüz skor yok, ilk sen ol!");
        EXPECT_EQ(label("durum").color(), platform::kGreen);
        EXPECT_TRUE(label("durum").drawn());
        back();
        EXPECT_EQ(t.engine.currentScreen(), 0);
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
    // Must hold before the lines below, because size() - 2 would wrap round on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "hata sayfası");
    EXPECT_EQ(lines.back(), "500 Internal Server Error");

    // Unlike the connected status, which goes after three seconds, the error stays.
    t.advance(5);
    EXPECT_TRUE(label("durum").drawn());
    EXPECT_EQ(label("durum").text(), "Bağlantı Hatası!");
    back();
    EXPECT_EQ(t.engine.currentScreen(), 0);
}

TEST_F(LeaderboardScreen, TheLongestBoardAServerSendsShowsWhole) {
    std::string name;
    for (std::size_t i = 0; i < protocol::kMaxNameLength; ++i) {
        name += "\xF0\x9F\x98\x80";
    }
    std::vector<protocol::BoardEntry> board(protocol::kMaxBoardLength,
                                            protocol::BoardEntry{name, protocol::kMaxScore});
    board.back().name = "Son";
    board.back().score = 1;
    reply(200, protocol::formatBoard(board));
    open();
    waitRequests();
    // The columns and their ranks fill over a few frames.
    for (int frame = 0; frame < 1000 && label("siralar").text().empty(); ++frame) {
        t.frame(0);
    }
    const std::string& names = label("nicklertxt").text();
    const std::string& scores = label("puanlartxt").text();
    EXPECT_EQ(std::count(names.begin(), names.end(), '\n'), protocol::kMaxBoardLength);
    EXPECT_EQ(std::count(scores.begin(), scores.end(), '\n'), protocol::kMaxBoardLength);
    EXPECT_TRUE(names.starts_with(name + "\n" + name + "\n"));
    EXPECT_TRUE(names.ends_with("\n" + name + "\nSon\n"));
    EXPECT_TRUE(scores.starts_with("3525\n3525\n"));
    EXPECT_TRUE(scores.ends_with("\n3525\n1\n"));
    EXPECT_TRUE(label("siralar").text().ends_with("\n99999.\n100000.\n"));
    EXPECT_EQ(label("durum").text(), "Bağlandı!");
}

// A server that takes the request and then says nothing, and one that sends
// a byte every two seconds: the request fails once it has stalled for the
// configured time (one second here, twenty by default), as a lost
// connection does.
TEST(LeaderboardScreenStalled, AStalledServerShowsTheConnectionError) {
    const struct {
        const char* what;
        bool silent;
    } cases[] = {{"silent", true}, {"a byte every two seconds", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        velora::testing::QuizServerDouble server{velora::testing::kTestSecretKey};
        if (c.silent) {
            server.hold(Script::Display);
        } else {
            server.setStanding(Script::Display,
                               {.body = "Deniz,120|Ece,95", .slice = 1, .pause = 2000ms});
        }
        app::HostOptions options = velora::testing::hostWithServer(server.baseUrl());
        options.curl.stallSeconds = 1;
        velora::testing::TestEngine t{options};
        t.engine.loadNow(app::kLeaderboardScreen);
        velora::testing::settle(t.engine, 0);
        EXPECT_EQ(t.engine.find("durum")->get<TextLabel>()->text(), "Bağlantı Hatası!");
        EXPECT_EQ(t.engine.find("nicklertxt")->get<TextLabel>()->text(), "");
        EXPECT_TRUE(t.logged.lines().back().find("too slow") != std::string::npos)
            << t.logged.lines().back();
        server.release();
    }
}

TEST(LeaderboardScreenOffline, NoConnectionLogsAnEmptyBodyThenCurlsError) {
    // Names under .invalid never resolve, so the request fails without any server and there is no
    // body to log. The last line must only be non-empty, as its wording comes from the HTTP
    // library.
    velora::testing::TestEngine t{
        velora::testing::hostWithServer("http://velora-no-such-host.invalid/dorvak/")};
    t.engine.loadNow(app::kLeaderboardScreen);
    velora::testing::settle(t.engine, 0);
    EXPECT_EQ(t.engine.find("durum")->get<TextLabel>()->text(), "Bağlantı Hatası!");
    const std::vector<std::string> lines = t.logged.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_NE(lines.back(), "");
}

TEST_F(LeaderboardScreen, BackKeyWhileFetchingLeavesAndTheReplyIsNeverRead) {
    reply(200, "Deniz,120|Ece,95");
    server.hold(Script::Display);
    open();
    // The back key has to come while the request is waiting at the server. Frames run until it has
    // arrived, and the short sleep gives the other threads time to bring it there.
    while (server.held() == 0) {
        t.frame(0);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(label("durum").text(), "Bağlanıyor...");
    back();
    ASSERT_EQ(t.engine.currentScreen(), 0);
    EXPECT_EQ(t.engine.find("durum"), nullptr);

    // The held reply is let go only after the screen has been left; waiting and four more seconds
    // give it every chance to be handled by mistake.
    server.release();
    waitRequests();
    t.advance(4);
    EXPECT_FALSE(t.logged.contains("Deniz,120|Ece,95"));
    EXPECT_EQ(t.engine.find("nicklertxt"), nullptr);
    EXPECT_NE(t.engine.findActive("basla"), nullptr);
}

}  // namespace
}  // namespace velora::leaderboard
