#include "quiz-server/storage/migration_steps.h"

namespace velora::quiz_server {
namespace {

constexpr std::optional<SqlDialect> kEveryBackend;

constexpr MigrationStep kSteps[] = {
    // The tables, with the same columns on both backends, so a data
    // directory's database can be copied into PostgreSQL row by row.
    {1, kEveryBackend, R"sql(
{create_table} scores(
    id {bigint}{identity} PRIMARY KEY,
    app TEXT NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    created_at {bigint} NOT NULL DEFAULT {unix_now}
);
{create_table} best_scores(
    app TEXT NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    submission_id {bigint} NOT NULL REFERENCES scores(id),
    PRIMARY KEY(app, name)
){without_rowid};
{create_index} best_scores_rank ON best_scores(app, score DESC, submission_id);
{create_table} hidden_names(
    app TEXT NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY(app, name)
){without_rowid};
{create_table} suggestions(
    id INTEGER{identity} PRIMARY KEY,
    app TEXT NOT NULL,
    soru TEXT NOT NULL,
    dogru TEXT NOT NULL,
    y1 TEXT NOT NULL,
    y2 TEXT NOT NULL,
    y3 TEXT NOT NULL,
    state TEXT NOT NULL DEFAULT 'pending' CHECK(state IN ('pending', 'approved', 'rejected')),
    approvals INTEGER NOT NULL DEFAULT 0,
    rejections INTEGER NOT NULL DEFAULT 0,
    created_at {bigint} NOT NULL DEFAULT {unix_now}
);
{create_index} suggestions_queue ON suggestions(app, state, id);
{create_table} votes(
    suggestion_id INTEGER NOT NULL REFERENCES suggestions(id),
    devid {bigint} NOT NULL,
    event TEXT NOT NULL,
    created_at {bigint} NOT NULL DEFAULT {unix_now},
    PRIMARY KEY(suggestion_id, devid)
){without_rowid};
{create_table} counted_addresses(
    suggestion_id INTEGER NOT NULL REFERENCES suggestions(id),
    address TEXT NOT NULL,
    PRIMARY KEY(suggestion_id, address)
){without_rowid};
)sql"},
    // Each write is one call, so it is one round trip and one transaction.
    // Under READ COMMITTED each statement sees what committed before it, and
    // the row locks of the upserts and the tally serialise writers of one
    // name or one suggestion: a threshold is crossed exactly once.
    {2, SqlDialect::Postgres, R"sql(
-- The place as addscore.php replies it, and whether the board of that length changed.
CREATE FUNCTION velora_add_score(p_app TEXT, p_name TEXT, p_score INTEGER, p_length INTEGER,
                                 OUT place INTEGER, OUT board_changed BOOLEAN)
-- A bitmap scan, which a young table's statistics can make look cheaper,
-- would read every entry ahead rather than stop at p_length.
LANGUAGE plpgsql SET enable_bitmapscan = off AS $$
DECLARE
    v_id BIGINT;
    v_changed INTEGER;
    v_best INTEGER;
    v_best_id BIGINT;
    v_ahead BIGINT;
BEGIN
    place := 0;
    INSERT INTO scores(app, name, score) VALUES (p_app, p_name, p_score) RETURNING id INTO v_id;
    -- Only a strictly higher score replaces the best, so an equal score keeps
    -- the earlier submission's place among ties.
    INSERT INTO best_scores(app, name, score, submission_id) VALUES (p_app, p_name, p_score, v_id)
        ON CONFLICT (app, name) DO UPDATE
        SET score = excluded.score, submission_id = excluded.submission_id
        WHERE excluded.score > best_scores.score;
    GET DIAGNOSTICS v_changed = ROW_COUNT;
    SELECT b.score, b.submission_id INTO v_best, v_best_id FROM best_scores b
        WHERE b.app = p_app AND b.name = p_name
        AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = p_app AND h.name = p_name);
    IF FOUND THEN
        -- Counted along the board's index in its order, so at most p_length
        -- entries are read; most apps hide no name and need no look-up per entry.
        IF EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = p_app) THEN
            SELECT count(*) INTO v_ahead FROM (SELECT 1 FROM best_scores b
                WHERE b.app = p_app AND b.score >= v_best
                AND (b.score > v_best OR b.submission_id < v_best_id)
                AND NOT EXISTS (SELECT 1 FROM hidden_names h WHERE h.app = b.app AND h.name = b.name)
                ORDER BY b.score DESC, b.submission_id LIMIT p_length) ahead;
        ELSE
            SELECT count(*) INTO v_ahead FROM (SELECT 1 FROM best_scores b
                WHERE b.app = p_app AND b.score >= v_best
                AND (b.score > v_best OR b.submission_id < v_best_id)
                ORDER BY b.score DESC, b.submission_id LIMIT p_length) ahead;
        END IF;
        IF v_ahead < p_length THEN
            place := v_ahead + 1;
        END IF;
    END IF;
    -- A best that stays off the board leaves the board as it was.
    board_changed := v_changed > 0 AND place > 0;
    IF board_changed THEN
        PERFORM pg_notify('velora_boards', p_app);
    END IF;
END $$;

-- 0: recorded, 1: no such suggestion in the app, 2: the device has voted.
CREATE FUNCTION velora_vote(p_app TEXT, p_id INTEGER, p_devid BIGINT, p_event TEXT,
                            p_address TEXT, p_approve INTEGER, p_reject INTEGER)
RETURNS INTEGER LANGUAGE plpgsql AS $$
DECLARE
    v_state TEXT;
    v_counts BOOLEAN;
    v_approve INTEGER := CASE WHEN p_event = 'onayla' THEN 1 ELSE 0 END;
BEGIN
    SELECT state INTO v_state FROM suggestions WHERE id = p_id AND app = p_app;
    IF NOT FOUND THEN
        RETURN 1;
    END IF;
    INSERT INTO votes(suggestion_id, devid, event) VALUES (p_id, p_devid, p_event)
        ON CONFLICT (suggestion_id, devid) DO NOTHING;
    IF NOT FOUND THEN
        RETURN 2;
    END IF;
    -- A vote on a suggestion that has already left the queue is kept but decides nothing.
    v_counts := v_state = 'pending' AND p_event <> 'atla';
    IF v_counts AND p_address <> '' THEN
        INSERT INTO counted_addresses(suggestion_id, address) VALUES (p_id, p_address)
            ON CONFLICT DO NOTHING;
        v_counts := FOUND;
    END IF;
    IF v_counts THEN
        UPDATE suggestions SET approvals = approvals + v_approve,
            rejections = rejections + 1 - v_approve,
            state = CASE WHEN approvals + v_approve >= p_approve THEN 'approved'
                         WHEN rejections + 1 - v_approve >= p_reject THEN 'rejected'
                         ELSE 'pending' END
            WHERE id = p_id AND state = 'pending';
        -- Decided by another vote since it was read: this one did not count.
        IF NOT FOUND AND p_address <> '' THEN
            DELETE FROM counted_addresses WHERE suggestion_id = p_id AND address = p_address;
        END IF;
    END IF;
    RETURN 0;
END $$;

CREATE FUNCTION velora_hide_name(p_app TEXT, p_name TEXT) RETURNS BOOLEAN LANGUAGE plpgsql AS $$
DECLARE
    v_added BOOLEAN;
BEGIN
    INSERT INTO hidden_names(app, name) VALUES (p_app, p_name) ON CONFLICT DO NOTHING;
    v_added := FOUND;
    IF v_added THEN
        PERFORM pg_notify('velora_boards', p_app);
    END IF;
    RETURN v_added;
END $$;
)sql"},
    // Rate limits shared by every instance: a token bucket per endpoint and
    // client address. Unlogged, so taking a token costs no WAL flush; a crash
    // of the database forgets them, which only lets a client start afresh.
    {3, SqlDialect::Postgres, R"sql(
CREATE UNLOGGED TABLE rate_buckets(
    endpoint TEXT NOT NULL,
    address TEXT NOT NULL,
    tokens DOUBLE PRECISION NOT NULL,
    updated TIMESTAMPTZ NOT NULL,
    PRIMARY KEY(endpoint, address)
);
CREATE INDEX rate_buckets_updated ON rate_buckets(updated);
)sql"},
    // The signing key the instances of one database share, as every copy of
    // the game carries it: the first instance to serve offers its own, and
    // `init --join` makes a new instance's data directory with it. One row.
    {4, SqlDialect::Postgres, R"sql(
CREATE TABLE community_key(
    only_row BOOLEAN PRIMARY KEY DEFAULT true CHECK(only_row),
    signing_key TEXT NOT NULL
);
)sql"},
    // The maintainer's review of approved suggestions. A question has a row
    // in `reviews` once decided; its text there is what players are shown,
    // so an edit never changes what the players voted on. Every decision
    // stays in `review_decisions` with the text it left, as the audit trail.
    {5, kEveryBackend, R"sql(
{create_table} reviews(
    suggestion_id INTEGER PRIMARY KEY REFERENCES suggestions(id),
    state TEXT NOT NULL CHECK(state IN ('published', 'rejected', 'withdrawn')),
    soru TEXT NOT NULL,
    dogru TEXT NOT NULL,
    y1 TEXT NOT NULL,
    y2 TEXT NOT NULL,
    y3 TEXT NOT NULL,
    published_at {bigint} NOT NULL DEFAULT 0
){without_rowid};
{create_table} review_decisions(
    id {bigint}{identity} PRIMARY KEY,
    suggestion_id INTEGER NOT NULL REFERENCES suggestions(id),
    action TEXT NOT NULL CHECK(action IN ('publish', 'edit', 'reject', 'withdraw', 'report')),
    soru TEXT NOT NULL,
    dogru TEXT NOT NULL,
    y1 TEXT NOT NULL,
    y2 TEXT NOT NULL,
    y3 TEXT NOT NULL,
    decided_at {bigint} NOT NULL DEFAULT {unix_now}
);
{create_index} review_decisions_question ON review_decisions(suggestion_id, id);
)sql"},
    // What a suggestion resembled when it came: a built-in question (by its
    // row number), a published question or a pending suggestion (by id).
    {6, kEveryBackend, R"sql(
{create_table} resemblances(
    suggestion_id INTEGER PRIMARY KEY REFERENCES suggestions(id),
    source TEXT NOT NULL CHECK(source IN ('bank', 'published', 'pending')),
    resembled_id INTEGER NOT NULL,
    resembled_soru TEXT NOT NULL,
    exact INTEGER NOT NULL CHECK(exact IN (0, 1))
){without_rowid};
)sql"},
    // Players' reports of questions in play, one per client address and
    // question: a built-in question by the key of its text, a published one
    // by its id. A published question's reports go with its publication (the
    // number of the decision that published it, 0 for a built-in one), so
    // once sent back and published again it starts afresh.
    {7, kEveryBackend, R"sql(
{create_table} question_reports(
    app TEXT NOT NULL,
    question_key TEXT NOT NULL,
    publication {bigint} NOT NULL,
    address TEXT NOT NULL,
    reason TEXT NOT NULL CHECK(reason IN ('yanlis', 'yazim', 'uygunsuz', 'diger')),
    created_at {bigint} NOT NULL DEFAULT {unix_now},
    PRIMARY KEY(app, question_key, publication, address)
){without_rowid};
)sql"},
    // How players answer each question, summed as the batches come: no row
    // per game or player, nothing that tells one player from another.
    {8, kEveryBackend, R"sql(
{create_table} answer_stats(
    app TEXT NOT NULL,
    question_key TEXT NOT NULL,
    answered_right {bigint} NOT NULL,
    answered_wrong {bigint} NOT NULL,
    timed_out {bigint} NOT NULL,
    seconds_total {bigint} NOT NULL,
    PRIMARY KEY(app, question_key)
){without_rowid};
)sql"},
};

}  // namespace

std::span<const MigrationStep> migrationSteps() {
    return kSteps;
}

}  // namespace velora::quiz_server
