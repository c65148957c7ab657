#include "quiz-server/storage/postgres/postgres_storage.h"

#include "quiz-server/storage/migrations.h"
#include "quiz-server/storage/postgres/shared_rate_limiter.h"
#include "quiz-server/storage/question_reports.h"

namespace velora::quiz_server {
namespace {

std::optional<std::string> storedSigningKey(PgConnection& connection) {
    const PgResult row = connection.query("SELECT signing_key FROM community_key");
    if (row.rows() == 0) {
        return std::nullopt;
    }
    return row.text(0, 0);
}

// Taken by the process that migrates, so instances started together apply
// each step once.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7310301)";

SuggestionText readText(const PgResult& rows, int row, int first) {
    return {rows.text(row, first), rows.text(row, first + 1), rows.text(row, first + 2),
            rows.text(row, first + 3), rows.text(row, first + 4)};
}

// The state, publication and resemblance columns after a question's texts.
ReviewedQuestion readReviewed(const PgResult& rows, int row) {
    ReviewedQuestion question{static_cast<int>(rows.integer(row, 0)), readText(rows, row, 1),
                              reviewStateNamed(rows.text(row, 6)), rows.integer(row, 7),
                              std::nullopt};
    if (const auto source = resemblanceSourceFrom(rows.text(row, 8))) {
        question.resembles = Resemblance{*source, static_cast<int>(rows.integer(row, 9)),
                                         rows.text(row, 10), rows.integer(row, 11) != 0};
    }
    return question;
}

}  // namespace

void migratePostgres(PgConnection& connection) {
    PgTransaction tx(connection);
    connection.exec(kMigrationLock);
    connection.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, "
        "applied_at TIMESTAMPTZ NOT NULL DEFAULT now())");
    const auto stored =
        connection.query("SELECT coalesce(max(version), 0) FROM schema_migrations").integer(0, 0);
    for (const Migration& step : migrationsAfter(SqlDialect::Postgres, static_cast<int>(stored))) {
        if (!step.sql.empty()) {
            connection.exec(step.sql.c_str());
        }
        connection.query("INSERT INTO schema_migrations(version) VALUES ($1)", {step.version});
    }
    tx.commit();
}

PostgresStorage::PostgresStorage(std::string url, std::size_t connections, std::string listenUrl)
    : pool_(std::move(url), connections), listener_(std::move(listenUrl)) {
    auto connection = pool_.lease();
    migratePostgres(*connection);
}

int PostgresStorage::addScore(std::string_view app, std::string_view name, int score,
                              int boardLength) {
    const auto row =
        pool_.lease()->query("SELECT place, board_changed FROM velora_add_score($1, $2, $3, $4)",
                             {app, name, score, boardLength});
    if (row.text(0, 1) == "t") {
        listener_.changed();
    }
    return static_cast<int>(row.integer(0, 0));
}

std::vector<BoardEntry> PostgresStorage::board(std::string_view app, int length) {
    const auto rows = pool_.lease()->query(
        "SELECT b.name, b.score FROM best_scores b WHERE b.app = $1 "
        "AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = b.app AND h.name = b.name) "
        "ORDER BY b.score DESC, b.submission_id ASC LIMIT $2",
        {app, length});
    std::vector<BoardEntry> entries;
    entries.reserve(static_cast<std::size_t>(rows.rows()));
    for (int i = 0; i < rows.rows(); ++i) {
        entries.push_back({rows.text(i, 0), static_cast<int>(rows.integer(i, 1))});
    }
    return entries;
}

std::uint64_t PostgresStorage::boardsGeneration() {
    return listener_.generation();
}

int PostgresStorage::addSuggestion(std::string_view app, const SuggestionText& text) {
    return static_cast<int>(pool_.lease()
                                ->query("INSERT INTO suggestions(app, soru, dogru, y1, y2, y3) "
                                        "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
                                        {app, text.soru, text.dogru, text.y1, text.y2, text.y3})
                                .integer(0, 0));
}

int PostgresStorage::addResemblingSuggestion(std::string_view app, const SuggestionText& text,
                                             const Resemblance& resembles) {
    auto connection = pool_.lease();
    PgTransaction tx(*connection);
    const auto id = connection
                        ->query(
                            "INSERT INTO suggestions(app, soru, dogru, y1, y2, y3, state) "
                            "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
                            {app, text.soru, text.dogru, text.y1, text.y2, text.y3,
                             resembles.exact ? "rejected" : "pending"})
                        .integer(0, 0);
    connection->query(
        "INSERT INTO resemblances(suggestion_id, source, resembled_id, resembled_soru, exact) "
        "VALUES ($1, $2, $3, $4, $5)",
        {id, resemblanceSourceName(resembles.source), resembles.id, resembles.soru,
         resembles.exact ? 1 : 0});
    tx.commit();
    return static_cast<int>(id);
}

std::vector<PendingSuggestion> PostgresStorage::pendingSuggestions(std::string_view app) {
    const auto rows = pool_.lease()->query(
        "SELECT id, soru, dogru, y1, y2, y3 FROM suggestions WHERE app = $1 AND state = 'pending' "
        "ORDER BY id",
        {app});
    std::vector<PendingSuggestion> result;
    for (int i = 0; i < rows.rows(); ++i) {
        result.push_back({static_cast<int>(rows.integer(i, 0)), readText(rows, i, 1)});
    }
    return result;
}

std::vector<ReviewedQuestion> PostgresStorage::heldRepeats(std::string_view app) {
    const auto rows = pool_.lease()->query(
        "SELECT s.id, s.soru, s.dogru, s.y1, s.y2, s.y3, 'rejected', 0, m.source, "
        "m.resembled_id, m.resembled_soru, m.exact FROM suggestions s "
        "JOIN resemblances m ON m.suggestion_id = s.id "
        "WHERE s.app = $1 AND m.exact = 1 ORDER BY s.id DESC",
        {app});
    std::vector<ReviewedQuestion> result;
    for (int i = 0; i < rows.rows(); ++i) {
        result.push_back(readReviewed(rows, i));
    }
    return result;
}

std::optional<PendingSuggestion> PostgresStorage::nextPending(std::string_view app,
                                                              std::int64_t devid) {
    const auto row = pool_.lease()->query(
        "SELECT s.id, s.soru, s.dogru, s.y1, s.y2, s.y3 FROM suggestions s "
        "WHERE s.app = $1 AND s.state = 'pending' AND NOT EXISTS "
        "(SELECT 1 FROM votes v WHERE v.suggestion_id = s.id AND v.devid = $2) "
        "ORDER BY s.id LIMIT 1",
        {app, devid});
    if (row.rows() == 0) {
        return std::nullopt;
    }
    return PendingSuggestion{static_cast<int>(row.integer(0, 0)), readText(row, 0, 1)};
}

VoteOutcome PostgresStorage::vote(std::string_view app, int id, const Voter& voter, VoteEvent event,
                                  const VoteThresholds& thresholds) {
    const auto outcome = pool_.lease()
                             ->query("SELECT velora_vote($1, $2, $3, $4, $5, $6, $7)",
                                     {app, id, voter.devid, voteEventName(event),
                                      voter.countedAddress, thresholds.approve, thresholds.reject})
                             .integer(0, 0);
    switch (outcome) {
        case 1:
            return VoteOutcome::UnknownSuggestion;
        case 2:
            return VoteOutcome::AlreadyVoted;
        default:
            return VoteOutcome::Recorded;
    }
}

std::vector<ApprovedSuggestion> PostgresStorage::approved(std::string_view app) {
    const auto rows = pool_.lease()->query(
        "SELECT id, soru, dogru, y1, y2, y3, approvals, rejections FROM suggestions "
        "WHERE app = $1 AND state = 'approved' ORDER BY id",
        {app});
    std::vector<ApprovedSuggestion> result;
    for (int i = 0; i < rows.rows(); ++i) {
        result.push_back({static_cast<int>(rows.integer(i, 0)), readText(rows, i, 1),
                          static_cast<int>(rows.integer(i, 6)),
                          static_cast<int>(rows.integer(i, 7))});
    }
    return result;
}

std::vector<ReviewedQuestion> PostgresStorage::reviewQueue(std::string_view app) {
    const auto rows = pool_.lease()->query(
        "SELECT s.id, coalesce(r.soru, s.soru), coalesce(r.dogru, s.dogru), "
        "coalesce(r.y1, s.y1), coalesce(r.y2, s.y2), coalesce(r.y3, s.y3), "
        "coalesce(r.state, 'waiting'), coalesce(r.published_at, 0), coalesce(m.source, ''), "
        "coalesce(m.resembled_id, 0), coalesce(m.resembled_soru, ''), coalesce(m.exact, 0) "
        "FROM suggestions s LEFT JOIN reviews r ON r.suggestion_id = s.id "
        "LEFT JOIN resemblances m ON m.suggestion_id = s.id "
        "WHERE s.app = $1 AND s.state = 'approved' ORDER BY s.id",
        {app});
    std::vector<ReviewedQuestion> result;
    for (int i = 0; i < rows.rows(); ++i) {
        result.push_back(readReviewed(rows, i));
    }
    return result;
}

std::vector<ReviewDecision> PostgresStorage::reviewDecisions(std::string_view app, int id) {
    const auto rows = pool_.lease()->query(
        "SELECT d.id, d.suggestion_id, d.action, d.soru, d.dogru, d.y1, d.y2, d.y3, d.decided_at "
        "FROM review_decisions d JOIN suggestions s ON s.id = d.suggestion_id "
        "WHERE s.app = $1 AND ($2 = 0 OR d.suggestion_id = $2) ORDER BY d.id DESC",
        {app, id});
    std::vector<ReviewDecision> result;
    for (int i = 0; i < rows.rows(); ++i) {
        result.push_back({rows.integer(i, 0), static_cast<int>(rows.integer(i, 1)),
                          reviewActionFrom(rows.text(i, 2)).value_or(ReviewAction::Publish),
                          readText(rows, i, 3), rows.integer(i, 8)});
    }
    return result;
}

QuestionFeed PostgresStorage::questionFeed(std::string_view app) {
    auto connection = pool_.lease();
    // One snapshot, so the version is that of the questions read.
    PgTransaction tx(*connection);
    connection->exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    QuestionFeed feed;
    feed.version = connection
                       ->query(
                           "SELECT coalesce(max(d.id), 0) FROM review_decisions d "
                           "JOIN suggestions s ON s.id = d.suggestion_id "
                           "WHERE s.app = $1 AND d.action <> 'reject'",
                           {app})
                       .integer(0, 0);
    const auto rows = connection->query(
        "SELECT r.suggestion_id, r.soru, r.dogru, r.y1, r.y2, r.y3, r.published_at "
        "FROM reviews r JOIN suggestions s ON s.id = r.suggestion_id "
        "WHERE s.app = $1 AND r.state = 'published' ORDER BY r.suggestion_id",
        {app});
    for (int i = 0; i < rows.rows(); ++i) {
        feed.questions.push_back(
            {static_cast<int>(rows.integer(i, 0)), readText(rows, i, 1), rows.integer(i, 6)});
    }
    tx.commit();
    return feed;
}

ReportOutcome PostgresStorage::report(std::string_view app, const Report& report) {
    auto connection = pool_.lease();
    PgTransaction tx(*connection);
    std::int64_t publication = 0;
    if (report.publishedId != 0) {
        // Reports of one question counted one after the other, so the one
        // that reaches the threshold is the one that sends it back.
        connection->query("SELECT 1 FROM suggestions WHERE id = $1 FOR UPDATE",
                          {report.publishedId});
        publication = connection
                          ->query(
                              "SELECT coalesce(max(id), 0) FROM review_decisions "
                              "WHERE suggestion_id = $1 AND action IN ('publish', 'edit')",
                              {report.publishedId})
                          .integer(0, 0);
    }
    const bool recorded =
        connection
            ->query(
                "INSERT INTO question_reports(app, question_key, publication, address, reason) "
                "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING 1",
                {app, report.questionKey, publication, report.address,
                 reportReasonName(report.reason)})
            .rows() > 0;
    if (!recorded) {
        return ReportOutcome::AlreadyReported;
    }
    ReportOutcome outcome = ReportOutcome::Recorded;
    if (report.publishedId != 0 && report.sendBackAt > 0 &&
        connection
                ->query("SELECT COUNT(*) FROM question_reports q WHERE q.app = $1 "
                        "AND q.question_key = $2 AND q.publication = $3 AND EXISTS (SELECT 1 "
                        "FROM reviews r JOIN suggestions s ON s.id = r.suggestion_id "
                        "WHERE r.suggestion_id = $4 AND s.app = $1 AND r.state = 'published')",
                        {app, report.questionKey, publication, report.publishedId})
                .integer(0, 0) >= report.sendBackAt) {
        connection->query(
            "INSERT INTO review_decisions(suggestion_id, action, soru, dogru, y1, y2, y3) "
            "SELECT suggestion_id, 'report', soru, dogru, y1, y2, y3 FROM reviews "
            "WHERE suggestion_id = $1",
            {report.publishedId});
        connection->query("DELETE FROM reviews WHERE suggestion_id = $1", {report.publishedId});
        connection->query("SELECT pg_notify('velora_boards', $1)", {app});
        outcome = ReportOutcome::SentBack;
    }
    tx.commit();
    if (outcome == ReportOutcome::SentBack) {
        listener_.changed();
    }
    return outcome;
}

std::vector<QuestionReports> PostgresStorage::reports(std::string_view app) {
    const auto rows = pool_.lease()->query(
        "SELECT question_key, reason, COUNT(*), max(created_at) FROM question_reports "
        "WHERE app = $1 GROUP BY question_key, reason ORDER BY question_key",
        {app});
    std::vector<QuestionReports> result;
    for (int i = 0; i < rows.rows(); ++i) {
        addReportRow(result, rows.text(i, 0), rows.text(i, 1), rows.integer(i, 2),
                     rows.integer(i, 3));
    }
    return sortedReports(std::move(result));
}

void PostgresStorage::addAnswerStats(std::string_view app, const std::vector<AnswerStat>& answers) {
    auto connection = pool_.lease();
    PgTransaction tx(*connection);
    for (const AnswerStat& answer : answers) {
        connection->query(
            "INSERT INTO answer_stats(app, question_key, answered_right, answered_wrong, "
            "timed_out, "
            "seconds_total) VALUES($1, $2, $3, $4, $5, $6) "
            "ON CONFLICT(app, question_key) DO UPDATE "
            "SET answered_right = answer_stats.answered_right + excluded.answered_right, "
            "answered_wrong = answer_stats.answered_wrong + excluded.answered_wrong, "
            "timed_out = answer_stats.timed_out + excluded.timed_out, "
            "seconds_total = answer_stats.seconds_total + excluded.seconds_total",
            {app, answer.questionKey, answer.outcome == AnswerOutcome::Right ? 1 : 0,
             answer.outcome == AnswerOutcome::Wrong ? 1 : 0,
             answer.outcome == AnswerOutcome::TimedOut ? 1 : 0, answer.seconds});
    }
    tx.commit();
}

std::vector<QuestionStats> PostgresStorage::answerStats(std::string_view app) {
    const auto rows = pool_.lease()->query(
        "SELECT question_key, answered_right, answered_wrong, timed_out, seconds_total "
        "FROM answer_stats WHERE app = $1 ORDER BY question_key",
        {app});
    std::vector<QuestionStats> result;
    for (int i = 0; i < rows.rows(); ++i) {
        result.push_back({rows.text(i, 0), rows.integer(i, 1), rows.integer(i, 2),
                          rows.integer(i, 3), rows.integer(i, 4)});
    }
    return result;
}

ReviewOutcome PostgresStorage::decide(std::string_view app, int id, ReviewAction action,
                                      const SuggestionText& edited) {
    auto connection = pool_.lease();
    PgTransaction tx(*connection);
    // The suggestion's row lock puts two maintainers' decisions on one
    // question one after the other. The review is read by a statement of its
    // own, after the lock, so it sees what the other decision committed: a
    // join locked in the same statement would read it as it was before.
    if (connection
            ->query("SELECT 1 FROM suggestions WHERE id = $1 AND app = $2 AND state = 'approved' "
                    "FOR UPDATE",
                    {id, app})
            .rows() == 0) {
        return ReviewOutcome::UnknownQuestion;
    }
    const auto found =
        connection->query("SELECT state FROM reviews WHERE suggestion_id = $1", {id});
    const std::string state = found.rows() == 0 ? "waiting" : found.text(0, 0);
    if (action == ReviewAction::Report) {
        return ReviewOutcome::NotAllowed;
    }
    if (state != (action == ReviewAction::Withdraw ? "published" : "waiting")) {
        return ReviewOutcome::NotAllowed;
    }
    if (action == ReviewAction::Withdraw) {
        connection->query("UPDATE reviews SET state = 'withdrawn' WHERE suggestion_id = $1", {id});
    } else if (action == ReviewAction::Edit) {
        connection->query(
            "INSERT INTO reviews(suggestion_id, state, soru, dogru, y1, y2, y3, published_at) "
            "VALUES ($1, 'published', $2, $3, $4, $5, $6, extract(epoch FROM now())::bigint)",
            {id, edited.soru, edited.dogru, edited.y1, edited.y2, edited.y3});
    } else {
        connection->query(
            "INSERT INTO reviews(suggestion_id, state, soru, dogru, y1, y2, y3, published_at) "
            "SELECT id, $2, soru, dogru, y1, y2, y3, CASE WHEN $2 = 'published' "
            "THEN extract(epoch FROM now())::bigint ELSE 0 END FROM suggestions WHERE id = $1",
            {id, action == ReviewAction::Reject ? "rejected" : "published"});
    }
    connection->query(
        "INSERT INTO review_decisions(suggestion_id, action, soru, dogru, y1, y2, y3) "
        "SELECT suggestion_id, $2, soru, dogru, y1, y2, y3 FROM reviews WHERE suggestion_id = $1",
        {id, reviewActionName(action)});
    // With the commit, so every instance drops its kept question feed.
    connection->query("SELECT pg_notify('velora_boards', $1)", {app});
    tx.commit();
    listener_.changed();
    return ReviewOutcome::Done;
}

bool PostgresStorage::hideName(std::string_view app, std::string_view name) {
    const bool added =
        pool_.lease()->query("SELECT velora_hide_name($1, $2)", {app, name}).text(0, 0) == "t";
    listener_.changed();
    return added;
}

bool PostgresStorage::unhideName(std::string_view app, std::string_view name) {
    auto connection = pool_.lease();
    // The notification goes out with the commit, so no instance keeps the
    // board without the name.
    PgTransaction tx(*connection);
    const bool removed =
        connection
            ->query("DELETE FROM hidden_names WHERE app = $1 AND name = $2 RETURNING name",
                    {app, name})
            .rows() > 0;
    if (removed) {
        connection->query("SELECT pg_notify('velora_boards', $1)", {app});
    }
    tx.commit();
    listener_.changed();
    return removed;
}

bool PostgresStorage::hasScore(std::string_view app, std::string_view name) {
    return pool_.lease()
               ->query("SELECT 1 FROM best_scores WHERE app = $1 AND name = $2", {app, name})
               .rows() > 0;
}

void PostgresStorage::commitNothing() {
    // One row rewritten with its own value: a new row version, its log
    // record flushed at the commit like any write's. A database that takes
    // no writes (a full disk, a standby) refuses it.
    pool_.lease()->query(
        "UPDATE schema_migrations SET version = version "
        "WHERE version = (SELECT max(version) FROM schema_migrations)");
}

std::optional<std::string> PostgresStorage::shareSigningKey(std::string_view offered) {
    auto connection = pool_.lease();
    connection->query("INSERT INTO community_key(signing_key) VALUES ($1) ON CONFLICT DO NOTHING",
                      {offered});
    return storedSigningKey(*connection);
}

std::optional<std::string> PostgresStorage::sharedSigningKey() {
    return storedSigningKey(*pool_.lease());
}

std::map<std::string, AppCounts> PostgresStorage::counts() {
    auto connection = pool_.lease();
    // One snapshot for all the counts.
    PgTransaction tx(*connection);
    connection->exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    std::map<std::string, AppCounts> result;
    for (const AppCountQuery& query : kAppCountQueries) {
        const auto rows = connection->query(query.sql);
        for (int i = 0; i < rows.rows(); ++i) {
            result[rows.text(i, 0)].*query.field = rows.integer(i, 1);
        }
    }
    tx.commit();
    return result;
}

std::unique_ptr<RequestLimiter> PostgresStorage::rateLimiter(std::string endpoint, int perMinute) {
    return std::make_unique<SharedRateLimiter>(pool_, std::move(endpoint), perMinute);
}

}  // namespace velora::quiz_server
