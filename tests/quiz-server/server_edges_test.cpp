#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "quiz-server/storage/sqlite/sqlite_db.h"

#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

// Two empty fixtures, so that each group of tests has a suite name of its own to be instantiated
// with the backends below.
class RateLimit : public OnEachBackend {};
class BoardCache : public OnEachBackend {};

TEST_P(RateLimit, EachWritingEndpointHasItsOwnLimitPerAddress) {
    ServerConfig config = testConfig();
    // The limits for scores, suggestions and votes, in that order: two scores, one suggestion and
    // three votes get through, and the next of each gets 429.
    config.routes.rates = RateLimits{2, 1, 3};
    TestServer server(config, GetParam());
    const auto statusOf = [&](const std::string& target) {
        const auto res = server.get(target);
        return res ? res->status : -1;
    };
    EXPECT_EQ(statusOf(scoreTarget("a", "1")), 200);
    // A score refused with 403 uses up the limit too. It is the second of two, so the score after
    // it is already one too many.
    EXPECT_EQ(statusOf(scoreTarget("b", "1", "zzzzzzzzzzzzzz")), 403);
    const auto limited = server.get(scoreTarget("c", "1"));
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->body, "too many requests");

    EXPECT_EQ(statusOf(suggestionTarget({"s", "d", "", "", ""})), 200);
    EXPECT_EQ(statusOf(suggestionTarget({"s", "d", "", "", ""})), 429);

    // Votes on a suggestion that does not exist get 404 and still count. Each comes from another
    // device number, so the limit goes by address and not by device.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(statusOf(voteTarget(999, "atla", i + 1)), 404);
    }
    const auto vote = server.get(voteTarget(999, "atla", 9));
    ASSERT_TRUE(vote);
    EXPECT_EQ(vote->status, 429);
    EXPECT_FALSE(vote->body.ends_with("ok!"));

    // Reading is never limited.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(statusOf("/dorvak/display.php?app=velora"), 200);
        EXPECT_EQ(statusOf(fetchTarget(i + 1)), 200);
    }
    // Of the three scores sent, the refused one and the limited one left nothing behind.
    EXPECT_EQ(server.storage().counts().at("velora").submissions, 1);
}

TEST(Routing, AnswersOnlyTheFourScriptsUnderTheBasePath) {
    ServerConfig config = testConfig();
    config.basePath = "quiz";
    TestServer server(config);
    struct Case {
        const char* target;
        int status;
    };
    // The path must name a script exactly: one with more after the script name, or with .. in it,
    // gets 404 even where resolving it would lead to a script.
    const Case cases[] = {
        {"/quiz/display.php?app=velora", 200},
        {"/quiz/kontrol.php?app=velora&action=getir&devid=1", 200},
        {"/dorvak/display.php?app=velora", 404},
        {"/quiz/index.php?app=velora", 404},
        {"/quiz/display.php/x?app=velora", 404},
        {"/quiz/?app=velora", 404},
        {"/display.php?app=velora", 404},
        {"/quiz/../quiz/display.php?app=velora", 404},
    };
    for (const auto& c : cases) {
        const auto res = server.get(c.target);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, c.status) << c.target;
        if (c.status == 404) {
            EXPECT_EQ(res->body, "not found") << c.target;
        }
    }
}

TEST(RequestSize, AnOverlongTargetIsRefusedBeforeAnyRoute) {
    ServerConfig config = testConfig();
    config.limits.maxTargetBytes = 300;
    TestServer server(config);
    // The name alone is as long as the whole target may be, so the target is over the limit
    // whatever scoreTarget adds around it.
    const std::string longName(300, 'a');
    const auto res = server.get(scoreTarget(longName, "1"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 414);
    EXPECT_EQ(res->body, "request too long");
    EXPECT_TRUE(server.storage().counts().empty());
}

// The board is kept between requests; a write through the server shows at
// once, and one made by another process (the maintainer's hide-name) soon.
TEST_P(BoardCache, ShowsEveryChangeOfTheBoard) {
    TestServer server(GetParam());
    const auto board = [&] { return server.get("/dorvak/display.php?app=velora")->body; };
    ASSERT_EQ(server.get(scoreTarget("Ada", "10"))->status, 200);
    EXPECT_EQ(board(), "Ada,10");
    ASSERT_EQ(server.get(scoreTarget("Bora", "20"))->status, 200);
    EXPECT_EQ(board(), "Bora,20|Ada,10");
    // A second connection to the same database, so the name is hidden without a request to the
    // server, which has to notice the change by itself.
    const auto maintainer = server.database().open();
    ASSERT_TRUE(maintainer->hideName("velora", "Bora"));
    std::string shown = board();
    // The kept board may show Bora a little longer, so it is asked for again every 10 ms. The ten
    // seconds only bound a run that fails.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shown != "Ada,10" && std::chrono::steady_clock::now() < guard) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown = board();
    }
    EXPECT_EQ(shown, "Ada,10");
}

TEST(AccessLog, RecordsRequestsWithoutQueryKeyOrSignature) {
    std::filesystem::path logFile;
    std::string hash;
    {
        TestServer server;
        logFile = server.accessLogFile();
        const std::string target = scoreTarget("Gizli Isim", "42");
        // The signature is the last parameter of the target, so it is what follows the last equals
        // sign.
        hash = target.substr(target.rfind('=') + 1);
        ASSERT_EQ(server.get(target)->status, 200);
        // Decoded, this path holds a line break and a space; logged as they are, they would begin
        // a second line that looks like a real entry.
        ASSERT_EQ(server.get("/dorvak/nope.php%0a2000-01-01%20forged")->status, 404);
        // The server writes a request's line after it has replied: wait for both.
        std::string log;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::count(log.begin(), log.end(), '\n') < 2 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::ifstream in(logFile);
            std::stringstream text;
            text << in.rdbuf();
            log = text.str();
        }
        EXPECT_NE(log.find(" 127.0.0.1 GET /dorvak/addscore.php 200 1 "), std::string::npos) << log;
        EXPECT_EQ(log.find(hash), std::string::npos);
        EXPECT_EQ(log.find(kKey), std::string::npos);
        EXPECT_EQ(log.find("Gizli"), std::string::npos);
        // The line break and the space are each logged as a question mark, which keeps the request
        // on one line with its fields in place.
        EXPECT_NE(log.find(" GET /dorvak/nope.php?2000-01-01?forged 404 "), std::string::npos)
            << log;
        int lines = 0;
        // The wait above ends at two lines or more. Exactly two are right here, one for each
        // request; a line break let through would make three.
        for (const char c : log) {
            lines += c == '\n' ? 1 : 0;
        }
        EXPECT_EQ(lines, 2);
    }
}

// Stands in for a database that has failed (a full or broken disk).
class FailingStorage : public Storage {
  public:
    int addScore(std::string_view, std::string_view, int, int) override { fail(); }
    std::vector<BoardEntry> board(std::string_view, int) override { fail(); }
    std::uint64_t boardsGeneration() override { return 0; }
    int addSuggestion(std::string_view, const SuggestionText&) override { fail(); }
    std::optional<PendingSuggestion> nextPending(std::string_view, std::int64_t) override {
        fail();
    }
    VoteOutcome vote(std::string_view, int, const Voter&, VoteEvent,
                     const VoteThresholds&) override {
        fail();
    }
    std::vector<ApprovedSuggestion> approved(std::string_view) override { fail(); }
    std::vector<ReviewedQuestion> reviewQueue(std::string_view) override { fail(); }
    std::vector<ReviewDecision> reviewDecisions(std::string_view, int) override { fail(); }
    QuestionFeed questionFeed(std::string_view) override { fail(); }
    int addResemblingSuggestion(std::string_view, const SuggestionText&,
                                const Resemblance&) override {
        fail();
    }
    std::vector<PendingSuggestion> pendingSuggestions(std::string_view) override { fail(); }
    std::vector<ReviewedQuestion> heldRepeats(std::string_view) override { fail(); }
    ReportOutcome report(std::string_view, const Report&) override { fail(); }
    std::vector<QuestionReports> reports(std::string_view) override { fail(); }
    void addAnswerStats(std::string_view, const std::vector<AnswerStat>&) override { fail(); }
    std::vector<QuestionStats> answerStats(std::string_view) override { fail(); }
    ReviewOutcome decide(std::string_view, int, ReviewAction, const SuggestionText&) override {
        fail();
    }
    bool hideName(std::string_view, std::string_view) override { fail(); }
    bool unhideName(std::string_view, std::string_view) override { fail(); }
    bool hasScore(std::string_view, std::string_view) override { fail(); }
    std::map<std::string, AppCounts> counts() override { fail(); }
    void commitNothing() override { fail(); }

  private:
    // Being noreturn lets the overrides that have a result end in this call without a return
    // statement.
    [[noreturn]] static void fail() { throw SqliteError("step: disk I/O error"); }
};

// A board read that does not return until the test lets it go: storage that
// hangs, as a locked or dying disk can.
class StuckStorage final : public FailingStorage {
  public:
    std::vector<BoardEntry> board(std::string_view, int) override {
        // A promise can be set once, so a second board read on the same object would throw here
        // instead of blocking. The same holds for a second waitUntilEntered(), since it takes the
        // future again.
        entered_.set_value();
        released_.wait();
        return {};
    }
    void waitUntilEntered() { entered_.get_future().wait(); }
    void release() { release_.set_value(); }

  private:
    std::promise<void> entered_;
    std::promise<void> release_;
    // Made from release_, which must therefore be declared before it.
    std::shared_future<void> released_ = release_.get_future().share();
};

// Stores scores as SqliteStorage does, on a thread of its own, and there
// fails as FailingStorage does.
class FailingInBackground final : public FailingStorage {
  public:
    // Destroying a thread that was not joined ends the whole program, so the storage waits for its
    // callbacks to finish.
    ~FailingInBackground() override {
        for (auto& thread : threads_) {
            thread.join();
        }
    }
    bool writesInBackground() const override { return true; }
    void addScoreThen(std::string_view, std::string_view, int, int, PlaceDone done) override {
        std::lock_guard lock(mutex_);
        // The callback may run before addScoreThen returns, and on a thread the server does not
        // own. The place 0 means nothing here, as the error is set.
        threads_.emplace_back([done = std::move(done)] {
            done(0, std::make_exception_ptr(SqliteError("step: disk I/O error")));
        });
    }

  private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

// A score whose outcome the storage gives only when the test says so.
class HeldScore final : public FailingStorage {
  public:
    bool writesInBackground() const override { return true; }
    void addScoreThen(std::string_view, std::string_view, int, int, PlaceDone done) override {
        // Kept before the promise is set: once waitUntilEntered() returns, answer() can rely on
        // done_ being there. Like StuckStorage, this serves one request per object.
        done_ = std::move(done);
        entered_.set_value();
    }
    void waitUntilEntered() { entered_.get_future().wait(); }
    void answer() { done_(1, nullptr); }

  private:
    PlaceDone done_;
    std::promise<void> entered_;
};

TEST(Shutdown, EndsAfterTheGraceEvenWhenAnAnswerIsStuck) {
    StuckStorage storage;
    ServerConfig config = testConfig();
    config.limits.shutdownGrace = std::chrono::milliseconds(100);
    QuizServer server(config, storage, kKey, nullptr);
    const int port = server.bind();
    std::thread serving([&] { server.run(); });
    std::thread asking([&] {
        httplib::Client client("127.0.0.1", port);
        client.Get("/dorvak/display.php?app=velora");
    });
    storage.waitUntilEntered();
    server.stop();
    // run() has to return while the board read still blocks. Were it to wait for that read, this
    // join would never end, because release() comes after it.
    serving.join();
    storage.release();
    asking.join();
}

// The server may go only once the storage has given the answers it owes:
// they are sent from the server's loops.
TEST(Shutdown, WaitsForTheScoresStorageStillAnswers) {
    HeldScore storage;
    ServerConfig config = testConfig();
    config.limits.shutdownGrace = std::chrono::milliseconds(100);
    // Both threads outlive the server's block and are joined after it, so the server is destroyed
    // while the answer is still on its way.
    std::thread asking;
    std::thread late;
    {
        QuizServer server(config, storage, kKey, nullptr);
        const int port = server.bind();
        std::thread serving([&] { server.run(); });
        asking = std::thread([port] {
            httplib::Client client("127.0.0.1", port);
            client.set_url_encode(false);
            client.Get(scoreTarget("a", "1").c_str());
        });
        storage.waitUntilEntered();
        server.stop();
        serving.join();
        // run() has already returned, and the answer comes about 50 ms later. The server's
        // destructor at the end of this block has to wait for it, or the callback would reach a
        // server that is gone.
        late = std::thread([&storage] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            storage.answer();
        });
    }
    late.join();
    asking.join();
}

TEST(StorageFailure, IsAServerErrorAndTheServerKeepsServingAndSaysSoOnHealthz) {
    FailingStorage storage;
    QuizServer server(testConfig(), storage, kKey, nullptr);
    const int port = server.bind();
    const ServingThread serving(server);
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    for (const std::string& target :
         {scoreTarget("a", "1"), std::string("/dorvak/display.php?app=velora"),
          suggestionTarget({"s", "d", "", "", ""}), fetchTarget(1), voteTarget(1, "atla", 1)}) {
        const auto res = client.Get(target.c_str());
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 500) << target;
        EXPECT_EQ(res->body, "server error") << target;
    }
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(health->body, "database unavailable");
}

TEST(StorageFailure, OfAScoreStoredInTheBackgroundIsAServerErrorToo) {
    FailingInBackground storage;
    QuizServer server(testConfig(), storage, kKey, nullptr);
    const int port = server.bind();
    const ServingThread serving(server);
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    for (int i = 0; i < 2; ++i) {
        const auto res = client.Get(scoreTarget("a", "1").c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 500);
        EXPECT_EQ(res->body, "server error");
    }
}

// A TEST_P suite runs only through a line like this, once for each value; backendName makes the
// part of the test name that tells them apart.
INSTANTIATE_TEST_SUITE_P(Backends, RateLimit, kEachBackend, backendName);
INSTANTIATE_TEST_SUITE_P(Backends, BoardCache, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
