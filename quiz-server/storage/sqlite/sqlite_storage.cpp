#include "quiz-server/storage/sqlite/sqlite_storage.h"

#include "quiz-server/storage/migrations.h"
#include "quiz-server/storage/question_reports.h"

namespace velora::quiz_server {
namespace {

// WAL with FULL sync: each commit is on disk before the reply goes out.
constexpr const char* kConnectionSettings = "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;";

SuggestionText readText(Statement& row, int first) {
    return {row.text(first), row.text(first + 1), row.text(first + 2), row.text(first + 3),
            row.text(first + 4)};
}

// The state, publication and resemblance columns after a question's texts.
ReviewedQuestion readReviewed(Statement& row) {
    ReviewedQuestion question{static_cast<int>(row.integer(0)), readText(row, 1),
                              reviewStateNamed(row.text(6)), row.integer(7), std::nullopt};
    if (const auto source = resemblanceSourceFrom(row.text(8))) {
        question.resembles = Resemblance{*source, static_cast<int>(row.integer(9)), row.text(10),
                                         row.integer(11) != 0};
    }
    return question;
}

}  // namespace

// Borrows an idle read connection for one call and gives it back.
class SqliteStorage::Reader {
  public:
    explicit Reader(SqliteStorage& owner) : owner_(owner) {
        {
            std::lock_guard lock(owner_.readersMutex_);
            if (!owner_.idleReaders_.empty()) {
                db_ = std::move(owner_.idleReaders_.back());
                owner_.idleReaders_.pop_back();
            }
        }
        if (!db_) {
            db_ = owner_.openConnection();
            db_->exec("PRAGMA query_only = ON;");
        }
    }
    ~Reader() {
        std::lock_guard lock(owner_.readersMutex_);
        owner_.idleReaders_.push_back(std::move(db_));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Database& db() { return *db_; }

  private:
    SqliteStorage& owner_;
    std::unique_ptr<Database> db_;
};

SqliteStorage::SqliteStorage(std::filesystem::path file) : file_(std::move(file)) {
    writer_ = openConnection();
    writer_->exec("PRAGMA journal_mode = WAL;");
    migrateSqlite(*writer_);
    writes_ = std::make_unique<GroupCommit>(*writer_, [this] { boardEdges_.clear(); });
    versionReader_ = openConnection();
}

void migrateSqlite(Database& db) {
    // BEGIN IMMEDIATE: two processes opening a new file migrate one after the other.
    Transaction tx(db);
    db.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, "
        "applied_at INTEGER NOT NULL DEFAULT (unixepoch()))");
    std::int64_t stored = 0;
    {
        auto version = db.prepare("SELECT coalesce(max(version), 0) FROM schema_migrations");
        version->step();
        stored = version->integer(0);
    }
    for (const Migration& step : migrationsAfter(SqlDialect::Sqlite, static_cast<int>(stored))) {
        if (!step.sql.empty()) {
            db.exec(step.sql.c_str());
        }
        auto record = db.prepare("INSERT INTO schema_migrations(version) VALUES(?1)");
        record->bind(1, std::int64_t{step.version}).step();
    }
    tx.commit();
}

// The writes still queued are committed first, and what they are told on
// committing moves the boards' generation, kept below.
SqliteStorage::~SqliteStorage() {
    writes_.reset();
}

std::unique_ptr<Database> SqliteStorage::openConnection() const {
    auto db = std::make_unique<Database>(file_);
    db->exec(kConnectionSettings);
    return db;
}

int SqliteStorage::recordScore(Database& db, std::string_view app, std::string_view name, int score,
                               int boardLength, bool& boardChanged) {
    {
        auto insert = db.prepare("INSERT INTO scores(app, name, score) VALUES(?1, ?2, ?3)");
        insert->bind(1, app).bind(2, name).bind(3, std::int64_t{score}).step();
    }
    const std::int64_t submission = db.lastInsertId();
    {
        // Only a strictly higher score replaces the best, so an equal score keeps
        // the earlier submission's place among ties.
        auto best = db.prepare(
            "INSERT INTO best_scores(app, name, score, submission_id) VALUES(?1, ?2, ?3, ?4) "
            "ON CONFLICT(app, name) DO UPDATE SET score = excluded.score, "
            "submission_id = excluded.submission_id WHERE excluded.score > best_scores.score");
        best->bind(1, app).bind(2, name).bind(3, std::int64_t{score}).bind(4, submission).step();
    }
    const bool bestChanged = db.changes() > 0;
    const int place = placeOf(db, app, name, boardLength);
    // A best that stays off the board leaves the board as it was.
    boardChanged = bestChanged && place > 0;
    if (const auto edge = boardEdges_.find(app); boardChanged && edge != boardEdges_.end()) {
        boardEdges_.erase(edge);
    }
    return place;
}

int SqliteStorage::addScore(std::string_view app, std::string_view name, int score,
                            int boardLength) {
    int place = 0;
    bool boardChanged = false;
    writes_->run([&](Database& db) {
        place = recordScore(db, app, name, score, boardLength, boardChanged);
    });
    if (boardChanged) {
        boardsChanged();
    }
    return place;
}

void SqliteStorage::addScoreThen(std::string_view app, std::string_view name, int score,
                                 int boardLength, PlaceDone done) {
    struct Submission {
        std::string app;
        std::string name;
        int place = 0;
        bool boardChanged = false;
    };
    auto submission = std::make_shared<Submission>(Submission{std::string(app), std::string(name)});
    writes_->submit(
        [this, submission, score, boardLength](Database& db) {
            submission->place = recordScore(db, submission->app, submission->name, score,
                                            boardLength, submission->boardChanged);
        },
        [this, submission, done = std::move(done)](std::exception_ptr error) {
            // Before the reply, so its sender never reads an older board.
            if (!error && submission->boardChanged) {
                boardsChanged();
            }
            done(error ? 0 : submission->place, error);
        });
}

int SqliteStorage::placeOf(Database& db, std::string_view app, std::string_view name,
                           int boardLength) {
    auto mine = db.prepare(
        "SELECT b.score, b.submission_id FROM best_scores b WHERE b.app = ?1 AND b.name = ?2 "
        "AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = ?1 AND h.name = ?2)");
    mine->bind(1, app).bind(2, name);
    if (!mine->step()) {
        return 0;
    }
    const std::int64_t bestScore = mine->integer(0);
    const std::int64_t bestId = mine->integer(1);
    if (offTheBoard(db, app, boardLength, bestScore, bestId)) {
        return 0;
    }
    bool anyHidden = false;
    {
        auto hidden = db.prepare("SELECT EXISTS(SELECT 1 FROM hidden_names WHERE app = ?1)");
        hidden->bind(1, app).step();
        anyHidden = hidden->integer(0) != 0;
    }
    // Most apps hide no name, and then the count needs no look-up per row.
    auto ahead = db.prepare(
        anyHidden ? "SELECT COUNT(*) FROM (SELECT 1 FROM best_scores b WHERE b.app = ?1 "
                    "AND (b.score > ?2 OR (b.score = ?2 AND b.submission_id < ?3)) "
                    "AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = b.app "
                    "AND h.name = b.name) LIMIT ?4)"
                  : "SELECT COUNT(*) FROM (SELECT 1 FROM best_scores b WHERE b.app = ?1 "
                    "AND (b.score > ?2 OR (b.score = ?2 AND b.submission_id < ?3)) LIMIT ?4)");
    ahead->bind(1, app).bind(2, bestScore).bind(3, bestId).bind(4, std::int64_t{boardLength});
    ahead->step();
    const auto before = ahead->integer(0);
    return before < boardLength ? static_cast<int>(before) + 1 : 0;
}

bool SqliteStorage::offTheBoard(Database& db, std::string_view app, int boardLength,
                                std::int64_t score, std::int64_t id) {
    auto edge = boardEdges_.find(app);
    if (edge == boardEdges_.end() || edge->second.boardLength != boardLength) {
        auto last = db.prepare(
            "SELECT b.score, b.submission_id FROM best_scores b WHERE b.app = ?1 "
            "AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = b.app AND h.name = b.name) "
            "ORDER BY b.score DESC, b.submission_id ASC LIMIT 1 OFFSET ?2");
        last->bind(1, app).bind(2, std::int64_t{boardLength - 1});
        BoardEdge read{boardLength, std::nullopt};
        if (last->step()) {
            read.last.emplace(last->integer(0), last->integer(1));
        }
        edge = boardEdges_.insert_or_assign(std::string(app), read).first;
    }
    if (!edge->second.last) {
        return false;
    }
    const auto [lastScore, lastId] = *edge->second.last;
    return score < lastScore || (score == lastScore && id > lastId);
}

std::uint64_t SqliteStorage::boardsGeneration() {
    std::lock_guard lock(generationMutex_);
    const auto now = std::chrono::steady_clock::now();
    if (now - versionChecked_ >= kVersionCheckInterval) {
        versionChecked_ = now;
        // Changes whenever any connection, in this process or another, commits.
        auto version = versionReader_->prepare("PRAGMA data_version");
        version->step();
        if (version->integer(0) != dataVersion_) {
            dataVersion_ = version->integer(0);
            ++boardsGeneration_;
        }
    }
    return boardsGeneration_;
}

void SqliteStorage::boardsChanged() {
    std::lock_guard lock(generationMutex_);
    ++boardsGeneration_;
}

std::vector<BoardEntry> SqliteStorage::board(std::string_view app, int length) {
    Reader reader(*this);
    auto rows = reader.db().prepare(
        "SELECT b.name, b.score FROM best_scores b WHERE b.app = ?1 "
        "AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = b.app AND h.name = b.name) "
        "ORDER BY b.score DESC, b.submission_id ASC LIMIT ?2");
    rows->bind(1, app).bind(2, std::int64_t{length});
    std::vector<BoardEntry> entries;
    while (rows->step()) {
        entries.push_back({rows->text(0), static_cast<int>(rows->integer(1))});
    }
    return entries;
}

int SqliteStorage::addSuggestion(std::string_view app, const SuggestionText& text) {
    std::int64_t id = 0;
    writes_->run([&](Database& db) {
        auto insert = db.prepare(
            "INSERT INTO suggestions(app, soru, dogru, y1, y2, y3) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        insert->bind(1, app)
            .bind(2, text.soru)
            .bind(3, text.dogru)
            .bind(4, text.y1)
            .bind(5, text.y2)
            .bind(6, text.y3)
            .step();
        id = db.lastInsertId();
    });
    return static_cast<int>(id);
}

int SqliteStorage::addResemblingSuggestion(std::string_view app, const SuggestionText& text,
                                           const Resemblance& resembles) {
    std::int64_t id = 0;
    writes_->run([&](Database& db) {
        auto insert = db.prepare(
            "INSERT INTO suggestions(app, soru, dogru, y1, y2, y3, state) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        insert->bind(1, app)
            .bind(2, text.soru)
            .bind(3, text.dogru)
            .bind(4, text.y1)
            .bind(5, text.y2)
            .bind(6, text.y3)
            .bind(7, resembles.exact ? "rejected" : "pending")
            .step();
        id = db.lastInsertId();
        auto mark = db.prepare(
            "INSERT INTO resemblances(suggestion_id, source, resembled_id, resembled_soru, exact) "
            "VALUES(?1, ?2, ?3, ?4, ?5)");
        mark->bind(1, id)
            .bind(2, resemblanceSourceName(resembles.source))
            .bind(3, std::int64_t{resembles.id})
            .bind(4, resembles.soru)
            .bind(5, std::int64_t{resembles.exact ? 1 : 0})
            .step();
    });
    return static_cast<int>(id);
}

std::vector<PendingSuggestion> SqliteStorage::pendingSuggestions(std::string_view app) {
    Reader reader(*this);
    auto rows = reader.db().prepare(
        "SELECT id, soru, dogru, y1, y2, y3 FROM suggestions WHERE app = ?1 AND state = 'pending' "
        "ORDER BY id");
    rows->bind(1, app);
    std::vector<PendingSuggestion> result;
    while (rows->step()) {
        result.push_back({static_cast<int>(rows->integer(0)), readText(*rows, 1)});
    }
    return result;
}

std::vector<ReviewedQuestion> SqliteStorage::heldRepeats(std::string_view app) {
    Reader reader(*this);
    auto rows = reader.db().prepare(
        "SELECT s.id, s.soru, s.dogru, s.y1, s.y2, s.y3, 'rejected', 0, m.source, "
        "m.resembled_id, m.resembled_soru, m.exact FROM suggestions s "
        "JOIN resemblances m ON m.suggestion_id = s.id "
        "WHERE s.app = ?1 AND m.exact = 1 ORDER BY s.id DESC");
    rows->bind(1, app);
    std::vector<ReviewedQuestion> result;
    while (rows->step()) {
        result.push_back(readReviewed(*rows));
    }
    return result;
}

std::optional<PendingSuggestion> SqliteStorage::nextPending(std::string_view app,
                                                            std::int64_t devid) {
    Reader reader(*this);
    auto row = reader.db().prepare(
        "SELECT s.id, s.soru, s.dogru, s.y1, s.y2, s.y3 FROM suggestions s "
        "WHERE s.app = ?1 AND s.state = 'pending' AND NOT EXISTS "
        "(SELECT 1 FROM votes v WHERE v.suggestion_id = s.id AND v.devid = ?2) "
        "ORDER BY s.id LIMIT 1");
    row->bind(1, app).bind(2, devid);
    if (!row->step()) {
        return std::nullopt;
    }
    return PendingSuggestion{static_cast<int>(row->integer(0)), readText(*row, 1)};
}

VoteOutcome SqliteStorage::vote(std::string_view app, int id, const Voter& voter, VoteEvent event,
                                const VoteThresholds& thresholds) {
    VoteOutcome outcome = VoteOutcome::Recorded;
    writes_->run(
        [&](Database& db) { outcome = recordVote(db, app, id, voter, event, thresholds); });
    return outcome;
}

VoteOutcome SqliteStorage::recordVote(Database& db, std::string_view app, int id,
                                      const Voter& voter, VoteEvent event,
                                      const VoteThresholds& thresholds) {
    bool pending = false;
    {
        auto find =
            db.prepare("SELECT state = 'pending' FROM suggestions WHERE id = ?1 AND app = ?2");
        find->bind(1, std::int64_t{id}).bind(2, app);
        if (!find->step()) {
            return VoteOutcome::UnknownSuggestion;
        }
        pending = find->integer(0) != 0;
    }
    {
        auto insert = db.prepare(
            "INSERT INTO votes(suggestion_id, devid, event) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(suggestion_id, devid) DO NOTHING");
        insert->bind(1, std::int64_t{id}).bind(2, voter.devid).bind(3, voteEventName(event)).step();
    }
    if (db.changes() == 0) {
        return VoteOutcome::AlreadyVoted;
    }
    // A vote on a suggestion that has already left the queue is kept but decides nothing.
    bool counts = pending && event != VoteEvent::Skip;
    if (counts && !voter.countedAddress.empty()) {
        auto claim = db.prepare(
            "INSERT INTO counted_addresses(suggestion_id, address) VALUES(?1, ?2) "
            "ON CONFLICT DO NOTHING");
        claim->bind(1, std::int64_t{id}).bind(2, voter.countedAddress).step();
        counts = db.changes() > 0;
    }
    if (counts) {
        auto tally = db.prepare(
            "UPDATE suggestions SET approvals = approvals + ?2, rejections = rejections + ?3, "
            "state = CASE WHEN approvals + ?2 >= ?4 THEN 'approved' "
            "WHEN rejections + ?3 >= ?5 THEN 'rejected' ELSE 'pending' END "
            "WHERE id = ?1 AND state = 'pending'");
        const bool approve = event == VoteEvent::Approve;
        tally->bind(1, std::int64_t{id})
            .bind(2, std::int64_t{approve ? 1 : 0})
            .bind(3, std::int64_t{approve ? 0 : 1})
            .bind(4, std::int64_t{thresholds.approve})
            .bind(5, std::int64_t{thresholds.reject})
            .step();
    }
    return VoteOutcome::Recorded;
}

std::vector<ApprovedSuggestion> SqliteStorage::approved(std::string_view app) {
    Reader reader(*this);
    auto rows = reader.db().prepare(
        "SELECT id, soru, dogru, y1, y2, y3, approvals, rejections FROM suggestions "
        "WHERE app = ?1 AND state = 'approved' ORDER BY id");
    rows->bind(1, app);
    std::vector<ApprovedSuggestion> result;
    while (rows->step()) {
        result.push_back({static_cast<int>(rows->integer(0)), readText(*rows, 1),
                          static_cast<int>(rows->integer(6)), static_cast<int>(rows->integer(7))});
    }
    return result;
}

std::vector<ReviewedQuestion> SqliteStorage::reviewQueue(std::string_view app) {
    Reader reader(*this);
    auto rows = reader.db().prepare(
        "SELECT s.id, coalesce(r.soru, s.soru), coalesce(r.dogru, s.dogru), "
        "coalesce(r.y1, s.y1), coalesce(r.y2, s.y2), coalesce(r.y3, s.y3), "
        "coalesce(r.state, 'waiting'), coalesce(r.published_at, 0), coalesce(m.source, ''), "
        "coalesce(m.resembled_id, 0), coalesce(m.resembled_soru, ''), coalesce(m.exact, 0) "
        "FROM suggestions s LEFT JOIN reviews r ON r.suggestion_id = s.id "
        "LEFT JOIN resemblances m ON m.suggestion_id = s.id "
        "WHERE s.app = ?1 AND s.state = 'approved' ORDER BY s.id");
    rows->bind(1, app);
    std::vector<ReviewedQuestion> result;
    while (rows->step()) {
        result.push_back(readReviewed(*rows));
    }
    return result;
}

std::vector<ReviewDecision> SqliteStorage::reviewDecisions(std::string_view app, int id) {
    Reader reader(*this);
    auto rows = reader.db().prepare(
        "SELECT d.id, d.suggestion_id, d.action, d.soru, d.dogru, d.y1, d.y2, d.y3, d.decided_at "
        "FROM review_decisions d JOIN suggestions s ON s.id = d.suggestion_id "
        "WHERE s.app = ?1 AND (?2 = 0 OR d.suggestion_id = ?2) ORDER BY d.id DESC");
    rows->bind(1, app).bind(2, std::int64_t{id});
    std::vector<ReviewDecision> result;
    while (rows->step()) {
        result.push_back({rows->integer(0), static_cast<int>(rows->integer(1)),
                          reviewActionFrom(rows->text(2)).value_or(ReviewAction::Publish),
                          readText(*rows, 3), rows->integer(8)});
    }
    return result;
}

QuestionFeed SqliteStorage::questionFeed(std::string_view app) {
    Reader reader(*this);
    Database& db = reader.db();
    // One read transaction, so the version is that of the questions read.
    db.exec("BEGIN");
    QuestionFeed feed;
    try {
        auto version = db.prepare(
            "SELECT coalesce(max(d.id), 0) FROM review_decisions d "
            "JOIN suggestions s ON s.id = d.suggestion_id "
            "WHERE s.app = ?1 AND d.action <> 'reject'");
        version->bind(1, app).step();
        feed.version = version->integer(0);
        auto rows = db.prepare(
            "SELECT r.suggestion_id, r.soru, r.dogru, r.y1, r.y2, r.y3, r.published_at "
            "FROM reviews r JOIN suggestions s ON s.id = r.suggestion_id "
            "WHERE s.app = ?1 AND r.state = 'published' ORDER BY r.suggestion_id");
        rows->bind(1, app);
        while (rows->step()) {
            feed.questions.push_back(
                {static_cast<int>(rows->integer(0)), readText(*rows, 1), rows->integer(6)});
        }
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
    db.exec("COMMIT");
    return feed;
}

ReportOutcome SqliteStorage::report(std::string_view app, const Report& report) {
    ReportOutcome outcome = ReportOutcome::Recorded;
    writes_->run([&](Database& db) {
        std::int64_t publication = 0;
        if (report.publishedId != 0) {
            auto latest = db.prepare(
                "SELECT coalesce(max(id), 0) FROM review_decisions "
                "WHERE suggestion_id = ?1 AND action IN ('publish', 'edit')");
            latest->bind(1, std::int64_t{report.publishedId}).step();
            publication = latest->integer(0);
        }
        {
            auto insert = db.prepare(
                "INSERT INTO question_reports(app, question_key, publication, address, reason) "
                "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT DO NOTHING");
            insert->bind(1, app)
                .bind(2, report.questionKey)
                .bind(3, publication)
                .bind(4, report.address)
                .bind(5, reportReasonName(report.reason))
                .step();
        }
        if (db.changes() == 0) {
            outcome = ReportOutcome::AlreadyReported;
            return;
        }
        if (report.publishedId == 0 || report.sendBackAt <= 0) {
            return;
        }
        auto count = db.prepare(
            "SELECT COUNT(*) FROM question_reports q WHERE q.app = ?1 AND q.question_key = ?2 "
            "AND q.publication = ?3 AND EXISTS (SELECT 1 FROM reviews r "
            "JOIN suggestions s ON s.id = r.suggestion_id "
            "WHERE r.suggestion_id = ?4 AND s.app = ?1 AND r.state = 'published')");
        count->bind(1, app)
            .bind(2, report.questionKey)
            .bind(3, publication)
            .bind(4, std::int64_t{report.publishedId})
            .step();
        if (count->integer(0) < report.sendBackAt) {
            return;
        }
        auto keep = db.prepare(
            "INSERT INTO review_decisions(suggestion_id, action, soru, dogru, y1, y2, y3) "
            "SELECT suggestion_id, 'report', soru, dogru, y1, y2, y3 FROM reviews "
            "WHERE suggestion_id = ?1");
        keep->bind(1, std::int64_t{report.publishedId}).step();
        auto back = db.prepare("DELETE FROM reviews WHERE suggestion_id = ?1");
        back->bind(1, std::int64_t{report.publishedId}).step();
        outcome = ReportOutcome::SentBack;
    });
    if (outcome == ReportOutcome::SentBack) {
        boardsChanged();
    }
    return outcome;
}

std::vector<QuestionReports> SqliteStorage::reports(std::string_view app) {
    Reader reader(*this);
    auto rows = reader.db().prepare(
        "SELECT question_key, reason, COUNT(*), max(created_at) FROM question_reports "
        "WHERE app = ?1 GROUP BY question_key, reason ORDER BY question_key");
    rows->bind(1, app);
    std::vector<QuestionReports> result;
    while (rows->step()) {
        addReportRow(result, rows->text(0), rows->text(1), rows->integer(2), rows->integer(3));
    }
    return sortedReports(std::move(result));
}

void SqliteStorage::addAnswerStats(std::string_view app, const std::vector<AnswerStat>& answers) {
    writes_->run([&](Database& db) {
        for (const AnswerStat& answer : answers) {
            auto add = db.prepare(
                "INSERT INTO answer_stats(app, question_key, answered_right, answered_wrong, "
                "timed_out, "
                "seconds_total) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
                "ON CONFLICT(app, question_key) DO UPDATE "
                "SET answered_right = answer_stats.answered_right + excluded.answered_right, "
                "answered_wrong = answer_stats.answered_wrong + excluded.answered_wrong, "
                "timed_out = answer_stats.timed_out + excluded.timed_out, "
                "seconds_total = answer_stats.seconds_total + excluded.seconds_total");
            add->bind(1, app)
                .bind(2, answer.questionKey)
                .bind(3, std::int64_t{answer.outcome == AnswerOutcome::Right ? 1 : 0})
                .bind(4, std::int64_t{answer.outcome == AnswerOutcome::Wrong ? 1 : 0})
                .bind(5, std::int64_t{answer.outcome == AnswerOutcome::TimedOut ? 1 : 0})
                .bind(6, std::int64_t{answer.seconds})
                .step();
        }
    });
}

std::vector<QuestionStats> SqliteStorage::answerStats(std::string_view app) {
    Reader reader(*this);
    auto rows = reader.db().prepare(
        "SELECT question_key, answered_right, answered_wrong, timed_out, seconds_total "
        "FROM answer_stats WHERE app = ?1 ORDER BY question_key");
    rows->bind(1, app);
    std::vector<QuestionStats> result;
    while (rows->step()) {
        result.push_back({rows->text(0), rows->integer(1), rows->integer(2), rows->integer(3),
                          rows->integer(4)});
    }
    return result;
}

ReviewOutcome SqliteStorage::decide(std::string_view app, int id, ReviewAction action,
                                    const SuggestionText& edited) {
    ReviewOutcome outcome = ReviewOutcome::Done;
    writes_->run([&](Database& db) { outcome = recordDecision(db, app, id, action, edited); });
    if (outcome == ReviewOutcome::Done) {
        boardsChanged();
    }
    return outcome;
}

ReviewOutcome SqliteStorage::recordDecision(Database& db, std::string_view app, int id,
                                            ReviewAction action, const SuggestionText& edited) {
    std::string state;
    {
        auto find = db.prepare(
            "SELECT coalesce(r.state, 'waiting') FROM suggestions s "
            "LEFT JOIN reviews r ON r.suggestion_id = s.id "
            "WHERE s.id = ?1 AND s.app = ?2 AND s.state = 'approved'");
        find->bind(1, std::int64_t{id}).bind(2, app);
        if (!find->step()) {
            return ReviewOutcome::UnknownQuestion;
        }
        state = find->text(0);
    }
    if (action == ReviewAction::Report) {
        return ReviewOutcome::NotAllowed;
    }
    if (state != (action == ReviewAction::Withdraw ? "published" : "waiting")) {
        return ReviewOutcome::NotAllowed;
    }
    if (action == ReviewAction::Withdraw) {
        auto withdraw =
            db.prepare("UPDATE reviews SET state = 'withdrawn' WHERE suggestion_id = ?1");
        withdraw->bind(1, std::int64_t{id}).step();
    } else {
        auto insert = db.prepare(
            action == ReviewAction::Edit
                ? "INSERT INTO reviews(suggestion_id, state, soru, dogru, y1, y2, y3, "
                  "published_at) VALUES(?1, 'published', ?2, ?3, ?4, ?5, ?6, unixepoch())"
                : "INSERT INTO reviews(suggestion_id, state, soru, dogru, y1, y2, y3, "
                  "published_at) SELECT id, ?7, soru, dogru, y1, y2, y3, "
                  "CASE WHEN ?7 = 'published' THEN unixepoch() ELSE 0 END "
                  "FROM suggestions WHERE id = ?1");
        insert->bind(1, std::int64_t{id});
        if (action == ReviewAction::Edit) {
            insert->bind(2, edited.soru)
                .bind(3, edited.dogru)
                .bind(4, edited.y1)
                .bind(5, edited.y2)
                .bind(6, edited.y3);
        } else {
            insert->bind(7, action == ReviewAction::Reject ? "rejected" : "published");
        }
        insert->step();
    }
    auto keep = db.prepare(
        "INSERT INTO review_decisions(suggestion_id, action, soru, dogru, y1, y2, y3) "
        "SELECT suggestion_id, ?2, soru, dogru, y1, y2, y3 FROM reviews WHERE suggestion_id = ?1");
    keep->bind(1, std::int64_t{id}).bind(2, reviewActionName(action)).step();
    return ReviewOutcome::Done;
}

bool SqliteStorage::hideName(std::string_view app, std::string_view name) {
    bool added = false;
    writes_->run([&](Database& db) {
        boardEdges_.clear();
        auto insert =
            db.prepare("INSERT INTO hidden_names(app, name) VALUES(?1, ?2) ON CONFLICT DO NOTHING");
        insert->bind(1, app).bind(2, name).step();
        added = db.changes() > 0;
    });
    boardsChanged();
    return added;
}

bool SqliteStorage::unhideName(std::string_view app, std::string_view name) {
    bool removed = false;
    writes_->run([&](Database& db) {
        boardEdges_.clear();
        auto remove = db.prepare("DELETE FROM hidden_names WHERE app = ?1 AND name = ?2");
        remove->bind(1, app).bind(2, name).step();
        removed = db.changes() > 0;
    });
    boardsChanged();
    return removed;
}

void SqliteStorage::commitNothing() {
    // Rewriting a row with its own value still writes its page, so the
    // commit appends to the log and syncs like any write.
    writes_->run([](Database& db) { db.exec("UPDATE schema_migrations SET version = version"); });
}

bool SqliteStorage::hasScore(std::string_view app, std::string_view name) {
    Reader reader(*this);
    auto row = reader.db().prepare("SELECT 1 FROM best_scores WHERE app = ?1 AND name = ?2");
    row->bind(1, app).bind(2, name);
    return row->step();
}

std::map<std::string, AppCounts> SqliteStorage::counts() {
    Reader reader(*this);
    Database& db = reader.db();
    // One read transaction, so the counts are of one moment.
    db.exec("BEGIN");
    std::map<std::string, AppCounts> result;
    try {
        for (const AppCountQuery& query : kAppCountQueries) {
            auto rows = db.prepare(query.sql);
            while (rows->step()) {
                result[rows->text(0)].*query.field = rows->integer(1);
            }
        }
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
    db.exec("COMMIT");
    return result;
}

}  // namespace velora::quiz_server
