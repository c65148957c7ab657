#include "quiz-server/sqlite_storage.h"

namespace velora::quiz_server {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS scores(
    id INTEGER PRIMARY KEY,
    app TEXT NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    created_at INTEGER NOT NULL DEFAULT (unixepoch())
);
CREATE TABLE IF NOT EXISTS best_scores(
    app TEXT NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    submission_id INTEGER NOT NULL REFERENCES scores(id),
    PRIMARY KEY(app, name)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS best_scores_rank ON best_scores(app, score DESC, submission_id);
CREATE TABLE IF NOT EXISTS hidden_names(
    app TEXT NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY(app, name)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS suggestions(
    id INTEGER PRIMARY KEY,
    app TEXT NOT NULL,
    soru TEXT NOT NULL,
    dogru TEXT NOT NULL,
    y1 TEXT NOT NULL,
    y2 TEXT NOT NULL,
    y3 TEXT NOT NULL,
    state TEXT NOT NULL DEFAULT 'pending' CHECK(state IN ('pending', 'approved', 'rejected')),
    approvals INTEGER NOT NULL DEFAULT 0,
    rejections INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL DEFAULT (unixepoch())
);
CREATE INDEX IF NOT EXISTS suggestions_queue ON suggestions(app, state, id);
CREATE TABLE IF NOT EXISTS votes(
    suggestion_id INTEGER NOT NULL REFERENCES suggestions(id),
    devid INTEGER NOT NULL,
    event TEXT NOT NULL,
    created_at INTEGER NOT NULL DEFAULT (unixepoch()),
    PRIMARY KEY(suggestion_id, devid)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS counted_addresses(
    suggestion_id INTEGER NOT NULL REFERENCES suggestions(id),
    address TEXT NOT NULL,
    PRIMARY KEY(suggestion_id, address)
) WITHOUT ROWID;
)sql";

// WAL with FULL sync: each commit is on disk before the reply goes out.
constexpr const char* kConnectionSettings = "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;";

const char* eventName(VoteEvent event) {
    switch (event) {
        case VoteEvent::Approve:
            return "onayla";
        case VoteEvent::Wrong:
            return "yanlis";
        case VoteEvent::AlreadyAsked:
            return "soruldu";
        case VoteEvent::Skip:
            return "atla";
    }
    return "atla";
}

// Reads five adjacent columns starting at first; the queries that use it select soru, dogru, y1,
// y2, y3 in that order.
SuggestionText readText(Statement& row, int first) {
    return {row.text(first), row.text(first + 1), row.text(first + 2), row.text(first + 3),
            row.text(first + 4)};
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
        // Opened outside the lock, so a slow open holds up no other reader. The pool grows to the
        // largest number of reads that ran at once and keeps those connections.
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
    writer_->exec(kSchema);
    versionReader_ = openConnection();
}

SqliteStorage::~SqliteStorage() = default;

std::unique_ptr<Database> SqliteStorage::openConnection() const {
    auto db = std::make_unique<Database>(file_);
    // Both settings belong to the connection, not the file, so each new connection has to set
    // them.
    db->exec(kConnectionSettings);
    return db;
}

int SqliteStorage::addScore(std::string_view app, std::string_view name, int score,
                            int boardLength) {
    std::lock_guard lock(writeMutex_);
    Database& db = *writer_;
    Transaction tx(db);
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
    int place = 0;
    {
        auto mine = db.prepare(
            "SELECT b.score, b.submission_id FROM best_scores b WHERE b.app = ?1 AND b.name = ?2 "
            "AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = ?1 AND h.name = ?2)");
        mine->bind(1, app).bind(2, name);
        if (mine->step()) {
            const std::int64_t bestScore = mine->integer(0);
            const std::int64_t bestId = mine->integer(1);
            auto ahead = db.prepare(
                "SELECT COUNT(*) FROM (SELECT 1 FROM best_scores b WHERE b.app = ?1 "
                "AND (b.score > ?2 OR (b.score = ?2 AND b.submission_id < ?3)) "
                "AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = b.app "
                "AND h.name = b.name) LIMIT ?4)");
            ahead->bind(1, app)
                .bind(2, bestScore)
                .bind(3, bestId)
                .bind(4, std::int64_t{boardLength});
            ahead->step();
            const auto before = ahead->integer(0);
            place = before < boardLength ? static_cast<int>(before) + 1 : 0;
        }
    }
    tx.commit();
    boardsChanged();
    return place;
}

std::uint64_t SqliteStorage::boardsGeneration() {
    // The lock also keeps versionReader_ to one thread at a time, as a connection opened with
    // NOMUTEX needs.
    std::lock_guard lock(generationMutex_);
    const auto now = std::chrono::steady_clock::now();
    if (now - versionChecked_ >= kVersionCheckInterval) {
        versionChecked_ = now;
        // Changes whenever any connection, in this process or another, commits.
        auto version = versionReader_->prepare("PRAGMA data_version");
        version->step();
        // Any commit counts, even a vote, and a score of this process can move the generation both
        // here and in boardsChanged. A new number therefore means that a board may have changed,
        // not that it has.
        if (version->integer(0) != dataVersion_) {
            dataVersion_ = version->integer(0);
            ++boardsGeneration_;
        }
    }
    return boardsGeneration_;
}

// Must come after the commit: a caller that saw the new number earlier could read the old board
// and take it for the current one.
void SqliteStorage::boardsChanged() {
    std::lock_guard lock(generationMutex_);
    ++boardsGeneration_;
}

std::vector<BoardEntry> SqliteStorage::board(std::string_view app, int length) {
    // Declared before the statement, so that the statement is reset before the connection goes
    // back to the pool, where another thread may take it.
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
    std::lock_guard lock(writeMutex_);
    Database& db = *writer_;
    Transaction tx(db);
    {
        auto insert = db.prepare(
            "INSERT INTO suggestions(app, soru, dogru, y1, y2, y3) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        insert->bind(1, app)
            .bind(2, text.soru)
            .bind(3, text.dogru)
            .bind(4, text.y1)
            .bind(5, text.y2)
            .bind(6, text.y3)
            .step();
    }
    const auto id = db.lastInsertId();
    tx.commit();
    return static_cast<int>(id);
}

std::optional<PendingSuggestion> SqliteStorage::nextPending(std::string_view app,
                                                            std::int64_t devid) {
    Reader reader(*this);
    // Offers the oldest pending suggestion without a vote from this devid. A skip is stored as a
    // vote too, so a skipped suggestion does not come back.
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
    std::lock_guard lock(writeMutex_);
    Database& db = *writer_;
    Transaction tx(db);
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
        insert->bind(1, std::int64_t{id}).bind(2, voter.devid).bind(3, eventName(event)).step();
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
            "WHEN rejections + ?3 >= ?5 THEN 'rejected' ELSE 'pending' END WHERE id = ?1");
        const bool approve = event == VoteEvent::Approve;
        tally->bind(1, std::int64_t{id})
            .bind(2, std::int64_t{approve ? 1 : 0})
            .bind(3, std::int64_t{approve ? 0 : 1})
            .bind(4, std::int64_t{thresholds.approve})
            .bind(5, std::int64_t{thresholds.reject})
            .step();
    }
    tx.commit();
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

bool SqliteStorage::hideName(std::string_view app, std::string_view name) {
    std::lock_guard lock(writeMutex_);
    Database& db = *writer_;
    Transaction tx(db);
    {
        auto insert =
            db.prepare("INSERT INTO hidden_names(app, name) VALUES(?1, ?2) ON CONFLICT DO NOTHING");
        insert->bind(1, app).bind(2, name).step();
    }
    const bool added = db.changes() > 0;
    tx.commit();
    boardsChanged();
    return added;
}

bool SqliteStorage::unhideName(std::string_view app, std::string_view name) {
    std::lock_guard lock(writeMutex_);
    Database& db = *writer_;
    Transaction tx(db);
    {
        auto remove = db.prepare("DELETE FROM hidden_names WHERE app = ?1 AND name = ?2");
        remove->bind(1, app).bind(2, name).step();
    }
    const bool removed = db.changes() > 0;
    tx.commit();
    boardsChanged();
    return removed;
}

bool SqliteStorage::hasScore(std::string_view app, std::string_view name) {
    Reader reader(*this);
    // Hidden names are found too, since hiding leaves the row in best_scores.
    auto row = reader.db().prepare("SELECT 1 FROM best_scores WHERE app = ?1 AND name = ?2");
    row->bind(1, app).bind(2, name);
    return row->step();
}

std::map<std::string, AppCounts> SqliteStorage::counts() {
    Reader reader(*this);
    Database& db = reader.db();
    std::map<std::string, AppCounts> result;
    const auto collect = [&](const char* sql, long long AppCounts::*field) {
        auto rows = db.prepare(sql);
        while (rows->step()) {
            result[rows->text(0)].*field = rows->integer(1);
        }
    };
    collect("SELECT app, COUNT(*) FROM scores GROUP BY app", &AppCounts::submissions);
    collect("SELECT app, COUNT(*) FROM best_scores GROUP BY app", &AppCounts::names);
    collect("SELECT app, COUNT(*) FROM hidden_names GROUP BY app", &AppCounts::hiddenNames);
    collect("SELECT app, COUNT(*) FROM suggestions WHERE state = 'pending' GROUP BY app",
            &AppCounts::pending);
    collect("SELECT app, COUNT(*) FROM suggestions WHERE state = 'approved' GROUP BY app",
            &AppCounts::approved);
    collect("SELECT app, COUNT(*) FROM suggestions WHERE state = 'rejected' GROUP BY app",
            &AppCounts::rejected);
    collect(
        "SELECT s.app, COUNT(*) FROM votes v JOIN suggestions s ON s.id = v.suggestion_id "
        "GROUP BY s.app",
        &AppCounts::votes);
    return result;
}

}  // namespace velora::quiz_server
