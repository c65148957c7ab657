#include <gtest/gtest.h>

#include <stdexcept>

#include "quiz-server/commands/migrate_command.h"
#include "quiz-server/storage/maintainer_reports.h"
#include "quiz-server/storage/migration_steps.h"
#include "quiz-server/storage/migrations.h"
#include "quiz-server/storage/postgres/pg_connection.h"
#include "quiz-server/storage/sqlite/sqlite_db.h"
#include "quiz-server/storage/sqlite/sqlite_storage.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

class SchemaVersions : public OnEachBackend {};

// A newer server's database: an older one must not run on it.
TEST_P(SchemaVersions, ADatabaseNewerThanTheServerIsRefused) {
    TestDatabase database(GetParam());
    const int latest = migrationSteps().back().version;
    database.open()->addScore("velora", "Ada", 10, 100);
    const std::string newer = std::to_string(latest + 1);
    if (GetParam() == Backend::Sqlite) {
        Database db(database.location().sqliteFile);
        db.exec(("INSERT INTO schema_migrations(version) VALUES(" + newer + ")").c_str());
    } else {
        PgConnection db(database.location().postgresUrl);
        db.query("INSERT INTO schema_migrations(version) VALUES($1)", {latest + 1});
    }
    try {
        database.open();
        FAIL() << "opened a database at version " << newer;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("schema version " + newer + ", newer than"),
                  std::string::npos)
            << e.what();
    }
}

TEST_P(SchemaVersions, ReopeningAppliesNothingTwice) {
    TestDatabase database(GetParam());
    database.open()->addScore("velora", "Ada", 10, 100);
    const auto again = database.open();
    EXPECT_EQ(again->board("velora", 10).at(0).name, "Ada");
    EXPECT_EQ(again->counts().at("velora").submissions, 1);
}

// SQLite files the servers before this one left: every table of version 1,
// with no record of it or recorded at 1, the last version then.
TEST(SchemaVersions, AnOlderSqliteFileKeepsItsRowsAndComesUpToDate) {
    struct Case {
        const char* what;
        bool versioned;
    };
    for (const Case& made :
         {Case{"before versions were kept", false}, Case{"at version 1", true}}) {
        SCOPED_TRACE(made.what);
        TempDir temp;
        const auto file = temp.path() / "quiz.db";
        if (made.versioned) {
            { SqliteStorage fresh(file); }
            Database db(file);
            db.exec("DELETE FROM schema_migrations WHERE version > 1");
        } else {
            Database db(file);
            db.exec(migrationsAfter(SqlDialect::Sqlite, 0).front().sql.c_str());
        }
        {
            Database db(file);
            db.exec("INSERT INTO scores(id, app, name, score) VALUES(1, 'velora', 'Ada', 7)");
            db.exec(
                "INSERT INTO best_scores(app, name, score, submission_id) VALUES('velora', 'Ada', "
                "7, 1)");
        }
        SqliteStorage storage(file);
        EXPECT_EQ(storage.board("velora", 10).at(0).score, 7);
        Database db(file);
        auto versions = db.prepare("SELECT count(*), max(version) FROM schema_migrations");
        ASSERT_TRUE(versions->step());
        EXPECT_EQ(versions->integer(0), migrationSteps().back().version);
        EXPECT_EQ(versions->integer(1), migrationSteps().back().version);
    }
}

class Migrate : public ::testing::Test {
  protected:
    // Runs before the test body, as the copy needs a Postgres database to write to.
    void SetUp() override { VELORA_REQUIRE_BACKEND(Backend::Postgres); }
};

// A community with every kind of row moves over, and the server on the copy
// goes on where the old one stopped.
TEST_F(Migrate, CopiesEveryRowAndTheServerGoesOnFromThere) {
    TestDatabase from(Backend::Sqlite);
    TestDatabase to(Backend::Postgres);
    int pendingId = 0;
    {
        const auto source = from.open();
        source->addScore("velora", "Ada", 10, 100);
        source->addScore("velora", "Ada", 30, 100);
        source->addScore("velora", "Bora\\tTab", 20, 100);
        source->addScore("velora", "Kaba", 99, 100);
        source->addScore("other", "Ece", 5, 100);
        source->hideName("velora", "Kaba");
        const int approvedId =
            source->addSuggestion("velora", {"Soru \xc5\x9f?", "Do\xc4\x9fru", "a", "", "c"});
        pendingId = source->addSuggestion("velora", {"Bekleyen", "x", "", "", ""});
        for (int dev = 1; dev <= 3; ++dev) {
            const std::string address = "10.0.0." + std::to_string(dev);
            source->vote("velora", approvedId, {dev, address}, VoteEvent::Approve, {});
        }
        source->vote("velora", pendingId, {7, "10.0.0.7"}, VoteEvent::Wrong, {});
        source->vote("velora", pendingId, {8, {}}, VoteEvent::Skip, {});
        source->addResemblingSuggestion("velora", {"Bekleyen.", "y", "", "", ""},
                                        {ResemblanceSource::Pending, pendingId, "Bekleyen", true});
        source->report("velora", {"b-0123456789abcdef", "10.0.0.9", ReportReason::Spelling, 0, 3});
        source->addAnswerStats("velora", {{"b-0123456789abcdef", AnswerOutcome::Wrong, 7}});
        source->decide("velora", approvedId, ReviewAction::Edit,
                       {"Soru \xc5\x9f?", "Do\xc4\x9fru", "a", "b", "c"});
    }
    const std::string report =
        migrateSqliteToPostgres(from.location().sqliteFile, to.location().postgresUrl);
    EXPECT_NE(report.find("scores: 5 rows\n"), std::string::npos) << report;
    EXPECT_NE(report.find("counted_addresses: 4 rows\n"), std::string::npos) << report;

    const auto source = from.open();
    const auto target = to.open();
    EXPECT_EQ(formatCounts(*target), formatCounts(*source));
    EXPECT_EQ(exportApproved(*target, "velora"), exportApproved(*source, "velora"));
    const auto board = target->board("velora", 10);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].name, "Ada");
    EXPECT_EQ(board[1].name, "Bora\\tTab");
    // The votes came along: these devices are done with the suggestion,
    // another is offered it, and an address that counted counts no more.
    EXPECT_FALSE(target->nextPending("velora", 7).has_value());
    EXPECT_EQ(target->nextPending("velora", 9)->id, pendingId);
    EXPECT_EQ(target->vote("velora", pendingId, {7, {}}, VoteEvent::Approve, {}),
              VoteOutcome::AlreadyVoted);
    const auto repeats = target->heldRepeats("velora");
    ASSERT_EQ(repeats.size(), 1u);
    ASSERT_TRUE(repeats[0].resembles.has_value());
    EXPECT_EQ(repeats[0].resembles->id, pendingId);
    EXPECT_TRUE(repeats[0].resembles->exact);
    const auto reported = target->reports("velora");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].byReason[static_cast<std::size_t>(ReportReason::Spelling)], 1);
    EXPECT_EQ(reported[0].latestAt, source->reports("velora").at(0).latestAt);
    const auto answered = target->answerStats("velora");
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].wrong, 1);
    EXPECT_EQ(answered[0].secondsTotal, 7);
    // The review came along with its audit trail.
    const auto reviewed = target->reviewQueue("velora");
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(reviewed[0].state, ReviewState::Published);
    EXPECT_EQ(reviewed[0].text.y2, "b");
    EXPECT_EQ(reviewed[0].publishedAt, source->reviewQueue("velora").at(0).publishedAt);
    const auto copiedTrail = target->reviewDecisions("velora", 0);
    ASSERT_EQ(copiedTrail.size(), 1u);
    EXPECT_EQ(copiedTrail[0].decidedAt, source->reviewDecisions("velora", 0).at(0).decidedAt);
    EXPECT_EQ(target->decide("velora", reviewed[0].id, ReviewAction::Withdraw, {}),
              ReviewOutcome::Done);
    EXPECT_GT(target->reviewDecisions("velora", 0).at(0).id, copiedTrail[0].id);
    // New rows are numbered after the copied ones.
    EXPECT_GT(target->addSuggestion("velora", {"yeni", "d", "", "", ""}), pendingId);
    EXPECT_EQ(target->addScore("velora", "Can", 40, 100), 1);

    try {
        migrateSqliteToPostgres(from.location().sqliteFile, to.location().postgresUrl);
        FAIL() << "copied into a database that holds rows";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("empty one only"), std::string::npos) << e.what();
    }
    EXPECT_EQ(target->counts().at("velora").submissions, 5);
}

// Rows the server would never have written are refused with their count and
// the first of them, or on request left out and listed, with the rows that
// refer to them; a name whose best was left out keeps its best of the rest.
TEST_F(Migrate, RefusesRowsTheServerWouldNeverWriteOrLeavesThemOutOnRequest) {
    TestDatabase from(Backend::Sqlite);
    TestDatabase to(Backend::Postgres);
    int goodId = 0;
    {
        const auto source = from.open();
        source->addScore("velora", "Ada", 30, 100);
        source->addScore("velora", "Ada", 99999, 100);
        source->addScore("velora", "Eksi", -3, 100);
        source->addScore("velora", std::string(300, 'u'), 10, 100);
        source->addScore("bad app!", "Can", 10, 100);
        source->addScore("velora", "Neg", 20, 100);
        const int bad = source->addSuggestion("velora", {std::string(201, 's'), "d", "", "", ""});
        source->vote("velora", bad, {1, "10.0.0.1"}, VoteEvent::Approve, {});
        goodId = source->addSuggestion("velora", {"iyi", "d", "", "", ""});
    }
    {
        Database db(from.location().sqliteFile);
        db.exec("UPDATE best_scores SET submission_id = -6 WHERE name = 'Neg'");
        db.exec("UPDATE scores SET id = -6 WHERE name = 'Neg'");
    }
    try {
        migrateSqliteToPostgres(from.location().sqliteFile, to.location().postgresUrl);
        FAIL() << "copied rows the server would never write";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        for (const char* part : {"13 rows hold what the server would never write", "scores: 5 rows",
                                 "best_scores: 5 rows", "suggestions: 1 rows", "votes: 1 rows",
                                 "counted_addresses: 1 rows", "bad score \"99999\"",
                                 "bad score \"-3\"", "name too long", "bad app \"bad app!\"",
                                 "scores id \"-6\": bad id", "soru too long", "--skip-invalid"}) {
            EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
        }
    }
    EXPECT_TRUE(to.open()->counts().empty());

    const std::string report =
        migrateSqliteToPostgres(from.location().sqliteFile, to.location().postgresUrl, true);
    for (const char* part :
         {"scores: 1 rows, 5 left out\n",
          "best_scores: 1 rows, 5 left out, 1 made again from the copied scores\n",
          "suggestions: 1 rows, 1 left out\n", "votes: 0 rows, 1 left out\n",
          "left out: scores id \"-6\": bad id\n",
          "left out: best_scores app \"velora\" name \"Neg\": its submission is not copied\n",
          "left out: votes suggestion \"1\" device \"1\": its suggestion is not copied\n"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    }
    const auto target = to.open();
    const auto board = target->board("velora", 10);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].name, "Ada");
    EXPECT_EQ(board[0].score, 30);
    EXPECT_EQ(target->nextPending("velora", 5)->id, goodId);
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaVersions, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
