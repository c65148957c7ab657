// The game against a quiz server that is stopped, restarted, unreachable,
// slow, or answers garbage: the screens show the status the game promises,
// frames go on while a request waits, and the back key works throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/color.h"
#include "tests/faults/scripted_game.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"
#include "text/utf8.h"

namespace velora::faults {
namespace {

using velora::testing::QuizServerDouble;
using velora::testing::Script;

using namespace std::chrono_literals;
using text::toValidUtf8;

std::string randomBytes(std::size_t size) {
    std::mt19937 bytes(99);
    std::string out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(bytes() & 0xFF);
    }
    return out;
}

// The longest reply body the game takes, and a reply a mebibyte longer.
const std::size_t kBodyCap = platform::CurlHttpOptions{}.maxBodyBytes;
const std::size_t kOverTheCap = kBodyCap + (1 << 20);

// Entries "Oyuncu N,N|..." while the reply stays within `bytes`; `names` gets
// the name column the leaderboard shows for it.
std::string boardOf(std::size_t bytes, std::string& names) {
    std::string board;
    for (int i = 0;; ++i) {
        const std::string name = "Oyuncu " + std::to_string(i);
        const std::string entry = name + "," + std::to_string(i) + "|";
        if (board.size() + entry.size() > bytes) {
            return board;
        }
        board += entry;
        names += name + "\n";
    }
}

std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class QuizServerFaults : public ::testing::Test {
  protected:
    std::filesystem::path storeFile() const { return folder.path() / "store"; }

    velora::testing::TempDir folder{"velora-server-faults"};
    QuizServerDouble server{velora::testing::kTestSecretKey};
};

struct BoardCase {
    const char* name;
    enum { Answering, Stopped, UnknownHost } server;
    int status;
    std::string body;
    const char* shown;
    platform::Color colour;
    // The name column, when the case fixes it; every column must be UTF-8.
    std::optional<std::string> names;
};

TEST_F(QuizServerFaults, TheLeaderboardShowsTheRightStatusAndTheBackKeyWorks) {
    std::string largestNames;
    const std::string largestBoard = boardOf(kBodyCap, largestNames);
    std::string hugeNames;
    const std::string hugeBoard = boardOf(kOverTheCap, hugeNames);
    const BoardCase cases[] = {
        {"board", BoardCase::Answering, 200, "Ada,120|Kaan,95", "Bağlandı!", platform::kGreen,
         "Ada\nKaan\n"},
        {"server stopped", BoardCase::Stopped, 200, "", "Bağlantı Hatası!", platform::kRed, ""},
        {"unknown host", BoardCase::UnknownHost, 200, "", "Bağlantı Hatası!", platform::kRed, ""},
        {"server error", BoardCase::Answering, 500, "Ada,1", "Bağlantı Hatası!", platform::kRed,
         ""},
        {"random bytes", BoardCase::Answering, 200, randomBytes(64 << 10), "Bağlandı!",
         platform::kGreen, std::nullopt},
        {"invalid UTF-8", BoardCase::Answering, 200, "Ada\xff,1|K\xc3,2\xed\xa0\x80", "Bağlandı!",
         platform::kGreen, "Ada\xEF\xBF\xBD\nK\xEF\xBF\xBD\n"},
        {"the longest reply taken", BoardCase::Answering, 200, largestBoard, "Bağlandı!",
         platform::kGreen, largestNames},
        // Over the cap the reply is dropped as a lost connection would be.
        {"over the cap", BoardCase::Answering, 200, hugeBoard, "Bağlantı Hatası!", platform::kRed,
         ""},
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.start();
        server.setStanding(Script::Display, {c.status, c.body});
        if (c.server == BoardCase::Stopped) {
            server.stop();
        }
        const std::string baseUrl = c.server == BoardCase::UnknownHost
                                        ? "http://quiz.velora.invalid/dorvak/"
                                        : server.baseUrl();
        ScriptedGame game(baseUrl, storeFile());

        // A long board fills its columns over a few frames after its reply.
        ASSERT_EQ(game.play("load 2\nwait-requests 30\nframes 300"), "");
        EXPECT_EQ(game.label("durum").text(), c.shown);
        EXPECT_EQ(game.label("durum").color(), c.colour);
        const std::string& names = game.label("nicklertxt").text();
        const std::string& scores = game.label("puanlartxt").text();
        EXPECT_EQ(toValidUtf8(names), names);
        EXPECT_EQ(toValidUtf8(scores), scores);
        if (c.names) {
            EXPECT_EQ(names, *c.names);
            EXPECT_EQ(lines(scores), lines(*c.names));
        }
        EXPECT_EQ(game.play("back\nexpect-screen 0"), "");
        server.stop();
    }
}

// A reply the server holds back: the game runs two seconds of frames while
// it waits (none of them waits for the network), shows that it is still
// connecting, and leaves on the back key at once. The late reply, when it
// comes, lands on no screen.
TEST_F(QuizServerFaults, ASlowServerNeitherHoldsFramesNorTheBackKey) {
    server.setStanding(Script::Display, {200, "Ada,120"});
    server.hold();
    ScriptedGame game(server.baseUrl(), storeFile());
    ASSERT_EQ(game.play("load 2"), "");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (server.held() == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the request never arrived";
        ASSERT_EQ(game.play("frames 1"), "");
        std::this_thread::sleep_for(1ms);
    }

    ASSERT_EQ(
        game.play("advance 2\nexpect durum text \"Bağlanıyor...\"\nexpect nicklertxt text \"\""),
        "");
    EXPECT_EQ(server.held(), 1);
    EXPECT_EQ(game.engine().http().inFlight(), 1u);
    EXPECT_EQ(game.play("back\nexpect-screen 0"), "");

    server.release();
    EXPECT_EQ(game.play("wait-requests 30\nexpect-screen 0\nload 2\nwait-requests 30\n"
                        "expect nicklertxt text \"Ada\\n\""),
              "");
}

// The end of a lost game: the score is sent while the server is down, then
// again after it has come back on the same address.
TEST_F(QuizServerFaults, AScoreSentWhileTheServerIsDownCanBeSentAgainOnceItIsBack) {
    server.setStanding(Script::AddScore, {200, "3"});
    ScriptedGame game(server.baseUrl(), storeFile());
    ASSERT_EQ(game.play(kLostGameScript), "");

    server.stop();
    EXPECT_EQ(game.play("press gonder\nwait-requests 30\n"
                        "expect durum text \"İnternet Bağlantınızı Kontrol Edin!\"\n"
                        "expect gonder interactable true"),
              "");

    server.start();
    EXPECT_EQ(game.play("press gonder\nwait-requests 30\n"
                        "expect durum text \"3. Oldunuz Tebrikler!\"\n"
                        "expect gonder interactable false\nback\nexpect-screen 0"),
              "");
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_NE(server.targets()[0].find("name=Ada+Sar%c4%b1%c3%a7am+%26+Kaan&score="),
              std::string::npos)
        << server.targets()[0];
}

// Whatever a successful reply within the cap holds is the player's place,
// shown after the fixed words; the text shown is always valid UTF-8 and the
// send is done. A longer one is a failed send.
TEST_F(QuizServerFaults, AGarbageScoreReplyIsShownAsThePlaceAndEndsTheSend) {
    const std::string bodies[] = {randomBytes(4096), "7\xff\xc3", std::string(kBodyCap, '9')};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.size());
        server.setStanding(Script::AddScore, {200, body});
        ScriptedGame game(server.baseUrl(), storeFile());
        ASSERT_EQ(game.play(kLostGameScript), "");
        ASSERT_EQ(game.play("press gonder\nwait-requests 30\nexpect gonder interactable false"),
                  "");
        EXPECT_EQ(game.label("durum").text(), toValidUtf8(body) + ". Oldunuz Tebrikler!");
        EXPECT_EQ(game.play("back\nexpect-screen 0"), "");
    }
    server.setStanding(Script::AddScore, {200, std::string(kOverTheCap, '9')});
    ScriptedGame game(server.baseUrl(), storeFile());
    ASSERT_EQ(game.play(kLostGameScript), "");
    EXPECT_EQ(game.play("press gonder\nwait-requests 30\n"
                        "expect durum text \"İnternet Bağlantınızı Kontrol Edin!\"\n"
                        "expect gonder interactable true"),
              "");
}

using velora::testing::TempDir;

// A board that never ends: `slice` bytes at a time with a pause between,
// for as long as the client reads.
void serveEndlessBoard(QuizServerDouble& server, std::size_t slice,
                       std::chrono::milliseconds pause) {
    server.setStanding(
        Script::Display,
        {.body = std::string(slice, 'a'), .slice = slice, .pause = pause, .endless = true});
}

// An endless reply as fast as the network goes: the game takes it up to the
// cap, then shows the connection failure, and the back key works.
TEST(HostileReplies, AnEndlessBoardEndsAtTheCapAsAFailure) {
    TempDir temp;
    QuizServerDouble server{velora::testing::kTestSecretKey};
    serveEndlessBoard(server, 64 * 1024, 0ms);
    ScriptedGame game(server.baseUrl(), temp.path() / "store");
    ASSERT_EQ(game.play("load 2\nwait-requests 30"), "");
    EXPECT_EQ(game.label("durum").text(), "Bağlantı Hatası!");
    EXPECT_EQ(game.label("nicklertxt").text(), "");
    EXPECT_TRUE(server.cutByClient());
    EXPECT_EQ(game.play("back\nexpect-screen 0"), "");
}

// A reply that trickles in: the game waits without holding a frame, the back
// key leaves at once, and leaving stops the download.
TEST(HostileReplies, LeavingTheScreenStopsATricklingReply) {
    TempDir temp;
    QuizServerDouble server{velora::testing::kTestSecretKey};
    serveEndlessBoard(server, 1, 5ms);
    ScriptedGame game(server.baseUrl(), temp.path() / "store");
    ASSERT_EQ(game.play("load 2"), "");
    const auto guard = std::chrono::steady_clock::now() + 30s;
    while (server.slicedBytesSent() < 10 && std::chrono::steady_clock::now() < guard) {
        ASSERT_EQ(game.play("frames 1"), "");
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(game.play("expect durum text \"Bağlanıyor...\""), "");
    EXPECT_EQ(game.engine().http().inFlight(), 1u);
    EXPECT_EQ(game.play("back\nexpect-screen 0"), "");
    EXPECT_EQ(game.engine().http().inFlight(), 0u);
    EXPECT_TRUE(server.cutByClient());
}

}  // namespace
}  // namespace velora::faults
