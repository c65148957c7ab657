#include <gtest/gtest.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/limits.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

class AddScore : public OnEachBackend {};
class Display : public OnEachBackend {};

struct Reply {
    int status;
    std::string body;
};

// A request that got no answer becomes status -1, which no HTTP reply carries, so the comparison
// fails with a message instead of dereferencing an empty result.
Reply fetch(TestServer& server, const std::string& target) {
    const auto res = server.get(target);
    if (!res) {
        return {-1, "no reply"};
    }
    return {res->status, res->body};
}

// The letter takes two bytes in UTF-8, so 3 letters make 6 bytes. That tells a limit on letters
// from a limit on bytes: kMaxNameLength of them must pass below, and one more must not.
std::string turkishName(std::size_t letters) {
    std::string name;
    for (std::size_t i = 0; i < letters; ++i) {
        name += "\xc5\x9f";  // ş
    }
    return name;
}

TEST_P(AddScore, RefusesBadSubmissionsAndStoresNothing) {
    TestServer server(GetParam());
    // The signature is the MD5 of the name as typed, the score and the key with nothing between
    // them: Deniz12 and then the key.
    const std::string goodHash = md5(std::string("Deniz") + "12" + kKey);
    const std::string base = "/dorvak/addscore.php?app=velora";
    struct Case {
        std::string target;
        int status;
        const char* body;
    };
    // The score cases are signed over the very text they send, so it is the score that fails and
    // not the hash. A hash over Deniz+Kerem12 is refused because the server signs the decoded
    // name, with a blank. The name with the bytes c2 9b is cut before 2J because a hex escape
    // takes in all the hex digits that follow it, here the 2.
    const Case cases[] = {
        {"/dorvak/addscore.php?name=Deniz&score=12&hash=" + goodHash, 400, "missing app"},
        {"/dorvak/addscore.php?app=ve%2flora&name=Deniz&score=12&hash=" + goodHash, 400, "bad app"},
        {base + "&score=12&hash=" + goodHash, 400, "missing name"},
        {base + "&name=Deniz&hash=" + goodHash, 400, "missing score"},
        {base + "&name=Deniz&score=12", 400, "missing hash"},
        {scoreTarget("", "12"), 400, "empty name"},
        {scoreTarget(turkishName(protocol::kMaxNameLength + 1), "12"), 400, "name too long"},
        {scoreTarget("\xff\xfe", "12"), 400, "name is not UTF-8"},
        {scoreTarget("Deniz\x1b[2J", "12"), 400, "name has a control character"},
        {scoreTarget("Den\tiz", "12"), 400, "name has a control character"},
        {scoreTarget("Deniz\x7f", "12"), 400, "name has a control character"},
        {scoreTarget("Deniz\xc2\x9b"
                     "2J",
                     "12"),
         400, "name has a control character"},
        {scoreTarget("Deniz", "-1"), 400, "bad score"},
        {scoreTarget("Deniz", "3526"), 400, "bad score"},
        {scoreTarget("Deniz", "12.0"), 400, "bad score"},
        {scoreTarget("Deniz", "1e3"), 400, "bad score"},
        {scoreTarget("Deniz", ""), 400, "bad score"},
        {scoreTarget("Deniz", "99999"), 400, "bad score"},
        {base + "&name=Deniz&score=12&hash=" + goodHash + "&name=Ece", 400, "repeated parameter"},
        {base + "&name=Den%zziz&score=12&hash=" + goodHash, 400, "malformed escape"},
        // Signatures: another key, another score, upper case, truncated, and a hash over
        // the escaped name instead of the typed one.
        {scoreTarget("Deniz", "12", "zzzzzzzzzzzzzz"), 403, "bad signature"},
        {base + "&name=Deniz&score=13&hash=" + goodHash, 403, "bad signature"},
        {base +
             "&name=Deniz&score=12&hash=" + md5("Deniz12" + std::string(kKey)).replace(0, 1, "X"),
         403, "bad signature"},
        {base + "&name=Deniz&score=12&hash=" + goodHash.substr(0, 31), 403, "bad signature"},
        {base + "&name=Deniz+Kerem&score=12&hash=" + md5("Deniz+Kerem12" + std::string(kKey)), 403,
         "bad signature"},
        {base + "&name=a%26b&score=12&hash=" + md5("a%26b12" + std::string(kKey)), 403,
         "bad signature"},
    };
    for (const auto& c : cases) {
        const Reply reply = fetch(server, c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.body, c.body) << c.target;
    }
    EXPECT_TRUE(server.storage().counts().empty());
}

TEST_P(AddScore, AcceptsTheEdgesOfEveryRange) {
    TestServer server(GetParam());
    // A name of one blank isn't empty and must be kept as it is. The last name holds characters
    // with a meaning in a query, so it survives only if it is escaped when sent and decoded
    // exactly once.
    for (const auto& [name, score] : std::vector<std::pair<std::string, std::string>>{
             {turkishName(protocol::kMaxNameLength), "0"},
             {" ", std::to_string(protocol::kMaxScore)},
             {"Deniz Kerem & Ece+1=\xc5\x9f", "7"},
         }) {
        const Reply reply = fetch(server, scoreTarget(name, score));
        EXPECT_EQ(reply.status, 200) << name;
        EXPECT_NE(reply.body, "") << name;
    }
    const auto board = server.storage().board("velora", 10);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].name, " ");
    EXPECT_EQ(board[0].score, protocol::kMaxScore);
    EXPECT_EQ(board[1].name, "Deniz Kerem & Ece+1=\xc5\x9f");
    EXPECT_EQ(board[2].name, turkishName(protocol::kMaxNameLength));
}

// A community board's ceiling follows the questions published when each
// score arrives; the built-in board keeps its own.
TEST_P(AddScore, ACommunityScoreIsBoundByThePublishedQuestions) {
    TestServer server(GetParam());
    Storage& store = server.storage();
    const auto publish = [&](const char* question) {
        const int id = store.addSuggestion("velora", {question, "d", "a", "b", "c"});
        approveByThreePlayers(store, "velora", id);
        ASSERT_EQ(store.decide("velora", id, ReviewAction::Publish, {}), ReviewOutcome::Done);
    };
    const auto status = [&](std::string_view app, const std::string& score) {
        return fetch(server, scoreTarget("Deniz", score, kKey, app)).status;
    };
    EXPECT_EQ(status("velora-topluluk", "0"), 200) << "no question published yet";
    EXPECT_EQ(status("velora-topluluk", "1"), 400);
    publish("Birinci soru");
    publish("İkinci soru");
    EXPECT_EQ(status("velora-topluluk", "30"), 200);
    EXPECT_EQ(status("velora-topluluk", "31"), 400);
    EXPECT_EQ(status("baska-topluluk", "2"), 400) << "another app's questions count for it";
    EXPECT_EQ(status("velora", std::to_string(protocol::kMaxScore)), 200);
    EXPECT_EQ(status("velora", std::to_string(protocol::kMaxScore + 1)), 400);
    const auto board = store.board("velora-topluluk", 10);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].score, 30);
}

TEST_P(AddScore, RepliesThePlaceOfTheNamesBestOrZeroOffTheBoard) {
    ServerConfig config = testConfig();
    config.routes.boardLength = 3;
    TestServer server(config, GetParam());
    struct Step {
        const char* name;
        const char* score;
        const char* place;
    };
    // The reply gives the place of the name's best, not of the score just sent. After Can's 300
    // the order is Can 300, Ali 200, Deniz 120, Ece 95, so Ece gets 0, and Ali's later 0 still
    // gets 2.
    const Step steps[] = {
        {"Deniz", "120", "1"},
        {"Ece", "95", "2"},
        {"Ali", "200", "1"},
        {"Ece", "50", "3"},   // a lower score: the place of her best, 95
        {"Can", "95", "0"},   // ties Ece, who was first, so fourth: off the board
        {"Can", "300", "1"},  // pushes Ece off
        {"Ece", "95", "0"},
        {"Deniz", "120", "3"},  // an equal score keeps the earlier
                                // submission's place
        {"Ali", "0", "2"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(fetch(server, scoreTarget(s.name, s.score)).body, s.place)
            << s.name << " " << s.score;
    }
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=velora").body, "Can,300|Ali,200|Deniz,120");
    // All nine steps count as submissions, including those that changed no best and those that
    // missed the board.
    EXPECT_EQ(server.storage().counts().at("velora").submissions, 9);
}

// Submissions queued together share one transaction on SQLite, where what a
// write read of the board may be kept for the next: each place must still be
// the one a write on its own would get, around the board's last entry, and
// across names hidden and shown between them.
TEST_P(AddScore, PlacesHoldForWritesThatShareATransaction) {
    TestDatabase database(GetParam());
    const auto storage = database.open();
    constexpr int kBoardLength = 3;
    struct Step {
        const char* name;
        int score;  // -1 hides the name, -2 shows it again
        int place;
    };
    // After C's first 36 the bests run A 50, B 40, E 36, C 36. Hiding B lifts C to third; D's 36
    // is then fourth, and F's 37 comes second behind A. Showing B again makes it A 50, B 40, F 37,
    // so E drops to fourth. A place kept from before such a step would be wrong after it.
    const Step steps[] = {
        {"A", 50, 1},  // room on the board
        {"B", 40, 2},  //
        {"C", 30, 3},  // the board is full
        {"D", 10, 0},  // behind its last entry
        {"E", 30, 0},  // ties the last entry, later: behind
        {"D", 20, 0},  //
        {"C", 35, 3},  // the last entry itself moves up
        {"E", 36, 3},  // pushes C off
        {"C", 36, 0},  // ties E, later
        {"B", -1, 0},  // A, E, C left
        {"C", 36, 3},  // the same best, now on the board
        {"D", 36, 0},  // ties both, latest
        {"F", 37, 2},  // A, F, E
        {"B", -2, 0},  // A, B, F
        {"E", 36, 0},  // an equal score: her best, fourth
        {"B", 41, 2},  // a name on the board moves within it
        {"G", 60, 1},  //
    };
    // The callbacks may run on another thread, so the mutex guards replies. They also refer to
    // these locals, which have to live until the wait below has seen the last reply.
    std::mutex mutex;
    std::condition_variable allDone;
    std::vector<std::string> replies;
    int expected = 0;
    for (const Step& step : steps) {
        if (step.score < 0) {
            // Waits for the writes queued before it.
            step.score == -1 ? storage->hideName("velora", step.name)
                             : storage->unhideName("velora", step.name);
            continue;
        }
        ++expected;
        // The place arrives through the callback, so the loop doesn't wait for it and the next
        // writes can join the same transaction.
        storage->addScoreThen("velora", step.name, step.score, kBoardLength,
                              [&, step](int place, std::exception_ptr error) {
                                  std::lock_guard lock(mutex);
                                  replies.push_back(std::string(step.name) + " " +
                                                    std::to_string(step.score) + ": " +
                                                    (error ? "failed" : std::to_string(place)));
                                  // Notified with the lock still held, so the waiting test can't
                                  // go on and destroy allDone before this call is done.
                                  allDone.notify_all();
                              });
    }
    std::unique_lock lock(mutex);
    allDone.wait(lock, [&] { return static_cast<int>(replies.size()) == expected; });
    std::vector<std::string> wanted;
    for (const Step& step : steps) {
        if (step.score >= 0) {
            wanted.push_back(std::string(step.name) + " " + std::to_string(step.score) + ": " +
                             std::to_string(step.place));
        }
    }
    // Comparing the whole lists checks the order too: writes are answered in the order they were
    // queued.
    EXPECT_EQ(replies, wanted);
}

TEST_P(Display, ShowsBestScorePerNameTiesByEarlierSubmission) {
    TestServer server(GetParam());
    const auto empty = server.get("/dorvak/display.php?app=velora");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "");
    EXPECT_EQ(empty->get_header_value("Content-Type"), "text/plain; charset=utf-8");

    // Ece, Bora and Ali tie at 95 and stay in the order in which they first reached it. Ece's
    // later 40 lowers nothing, and Bora's second 95 doesn't move the name behind Ali.
    for (const auto& [name, score] :
         std::vector<std::pair<const char*, const char*>>{{"Ece", "95"},
                                                          {"Deniz", "120"},
                                                          {"Bora", "95"},
                                                          {"Ece", "40"},
                                                          {"Ali", "95"},
                                                          {"Bora", "95"}}) {
        ASSERT_EQ(fetch(server, scoreTarget(name, score)).status, 200);
    }
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=velora").body,
              "Deniz,120|Ece,95|Bora,95|Ali,95");
}

TEST_P(Display, ListsAtMostTheBoardLength) {
    ServerConfig config = testConfig();
    config.routes.boardLength = 2;
    TestServer server(config, GetParam());
    for (int i = 0; i < 5; ++i) {
        fetch(server, scoreTarget("p" + std::to_string(i), std::to_string(i * 10)));
    }
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=velora").body, "p4,40|p3,30");
}

// A comma and a bar separate fields and entries in the reply, so a name that holds them would
// break the list; they are shown as blanks. The line separators U+2028 and U+2029 take three bytes
// each and become one blank each.
TEST_P(Display, ReplacesSeparatorsInNamesButStoresWhatWasSent) {
    TestServer server(GetParam());
    // Line ends other than CR and LF are not control characters, so a name
    // may carry them.
    const std::string sent =
        "a,b|c\xe2\x80\xa8"
        "d\xe2\x80\xa9"
        "g\xc3\xbc";
    ASSERT_EQ(fetch(server, scoreTarget(sent, "10")).body, "1");
    // Line ends are refused now, but a data folder from before may hold them.
    server.storage().addScore("velora", "x\ny\rz", 5, 100);
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=velora").body,
              "a b c d g\xc3\xbc"
              ",10|x y z,5");
    // The stored name still has its separators, so they are replaced only for display.
    EXPECT_EQ(server.storage().board("velora", 1).at(0).name, sent);
}

TEST_P(Display, KeepsEachAppApart) {
    TestServer server(GetParam());
    fetch(server, scoreTarget("Deniz", "100"));
    // Place 1 although Deniz has 100 in velora: places are worked out within one app.
    EXPECT_EQ(fetch(server, scoreTarget("Deniz", "5", kKey, "other")).body, "1");
    EXPECT_EQ(fetch(server, scoreTarget("Ece", "50", kKey, "other")).body, "1");
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=velora").body, "Deniz,100");
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=other").body, "Ece,50|Deniz,5");
    // An app without scores gives an empty board, while a missing app parameter is a bad request.
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=third").body, "");
    EXPECT_EQ(fetch(server, "/dorvak/display.php").status, 400);
}

TEST_P(Display, LeavesHiddenNamesOff) {
    TestServer server(GetParam());
    fetch(server, scoreTarget("Rude", "300"));
    fetch(server, scoreTarget("Deniz", "100"));
    ASSERT_TRUE(server.storage().hideName("velora", "Rude"));
    // The result tells whether anything changed, so hiding a hidden name gives false.
    EXPECT_FALSE(server.storage().hideName("velora", "Rude"));
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=velora").body, "Deniz,100");
    // A hidden name's scores are still stored, which is why four submissions are counted below,
    // but it gets 0 and takes no place: Ece with 50 is second, right behind Deniz.
    EXPECT_EQ(fetch(server, scoreTarget("Rude", "400")).body, "0");
    EXPECT_EQ(fetch(server, scoreTarget("Ece", "50")).body, "2");
    EXPECT_EQ(server.storage().counts().at("velora").submissions, 4);
}

TEST_P(Display, ShowsAnUnhiddenNameAgainWithItsBestScore) {
    TestServer server(GetParam());
    fetch(server, scoreTarget("Rude", "300"));
    fetch(server, scoreTarget("Deniz", "100"));
    ASSERT_TRUE(server.storage().hideName("velora", "Rude"));
    ASSERT_EQ(fetch(server, "/dorvak/display.php?app=velora").body, "Deniz,100");
    // Hidden or not, the name keeps its scores; another app's is another name.
    EXPECT_TRUE(server.storage().hasScore("velora", "Rude"));
    EXPECT_FALSE(server.storage().hasScore("other", "Rude"));
    EXPECT_FALSE(server.storage().hasScore("velora", "Nobody"));
    // Hiding goes by app and name together, so the other app has nothing to undo.
    EXPECT_FALSE(server.storage().unhideName("other", "Rude"));
    EXPECT_TRUE(server.storage().unhideName("velora", "Rude"));
    EXPECT_FALSE(server.storage().unhideName("velora", "Rude"));
    // The 300 was kept while the name was hidden, so it leads again without a new submission.
    EXPECT_EQ(fetch(server, "/dorvak/display.php?app=velora").body, "Rude,300|Deniz,100");
}

// The TEST_P bodies run only through these instantiations, once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, AddScore, kEachBackend, backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Display, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
