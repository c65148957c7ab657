#include "quiz-server/storage/migrations.h"

namespace velora::quiz_server {
namespace {

// Version 1 is the schema from before versions were kept, written so that it
// also applies, changing nothing, to a database made then.
constexpr Migration kSteps[] = {
    {1, R"sql(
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
)sql"},
};

}  // namespace

std::span<const Migration> sqliteMigrations() {
    return kSteps;
}

}  // namespace velora::quiz_server
