// quiz-server/storage/postgres: Storage in a PostgreSQL database that several
// server processes share, with its pool, board notifications and shared limits.
#pragma once

#include <string>

#include "quiz-server/storage/postgres/pg_board_listener.h"
#include "quiz-server/storage/postgres/pg_pool.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// Storage in a PostgreSQL database, which any number of server processes
// may share. Each call is one statement on a pooled connection, so one
// transaction, committed (and flushed, as the database's settings say)
// before it returns; PostgreSQL's own commit path lets concurrent commits
// share a flush. Boards change generation on the database's notifications,
// so every process drops its kept boards when a board changes anywhere.
class PostgresStorage final : public Storage {
  public:
    // Connects, brings the schema up to date and starts listening; keeps up
    // to `connections` connections for the calls, and listens for the board
    // notifications at `listenUrl` (the same database, reached without a
    // pooler in transaction mode). Throws PgError when the database cannot be
    // reached.
    PostgresStorage(std::string url, std::size_t connections, std::string listenUrl);

    int addScore(std::string_view app, std::string_view name, int score, int boardLength) override;
    std::vector<BoardEntry> board(std::string_view app, int length) override;
    std::uint64_t boardsGeneration() override;
    int addSuggestion(std::string_view app, const SuggestionText& text) override;
    std::optional<PendingSuggestion> nextPending(std::string_view app, std::int64_t devid) override;
    VoteOutcome vote(std::string_view app, int id, const Voter& voter, VoteEvent event,
                     const VoteThresholds& thresholds) override;
    std::vector<ApprovedSuggestion> approved(std::string_view app) override;
    int addResemblingSuggestion(std::string_view app, const SuggestionText& text,
                                const Resemblance& resembles) override;
    std::vector<PendingSuggestion> pendingSuggestions(std::string_view app) override;
    std::vector<ReviewedQuestion> heldRepeats(std::string_view app) override;
    std::vector<ReviewedQuestion> reviewQueue(std::string_view app) override;
    std::vector<ReviewDecision> reviewDecisions(std::string_view app, int id) override;
    QuestionFeed questionFeed(std::string_view app) override;
    ReviewOutcome decide(std::string_view app, int id, ReviewAction action,
                         const SuggestionText& edited) override;
    ReportOutcome report(std::string_view app, const Report& report) override;
    void addAnswerStats(std::string_view app, const std::vector<AnswerStat>& answers) override;
    std::vector<QuestionStats> answerStats(std::string_view app) override;
    std::vector<QuestionReports> reports(std::string_view app) override;
    bool hideName(std::string_view app, std::string_view name) override;
    bool unhideName(std::string_view app, std::string_view name) override;
    bool hasScore(std::string_view app, std::string_view name) override;
    std::map<std::string, AppCounts> counts() override;
    void commitNothing() override;
    std::optional<std::string> shareSigningKey(std::string_view offered) override;
    // The key the instances share, or nothing before one has served.
    std::optional<std::string> sharedSigningKey();
    std::unique_ptr<RequestLimiter> rateLimiter(std::string endpoint, int perMinute) override;

  private:
    PgPool pool_;
    PgBoardListener listener_;
};

// Applies the schema steps the database has not had yet, one process at a
// time however many start together.
void migratePostgres(PgConnection& connection);

}  // namespace velora::quiz_server
