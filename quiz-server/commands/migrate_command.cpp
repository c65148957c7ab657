#include "quiz-server/commands/migrate_command.h"

#include <stdexcept>

#include "quiz-server/storage/postgres/pg_pool.h"
#include "quiz-server/storage/postgres/postgres_storage.h"
#include "quiz-server/storage/sqlite/sqlite_storage.h"

namespace velora::quiz_server {
namespace {

struct Table {
    const char* name;
    const char* select;
    const char* copy;
    int columns;
    const char* count;
};

// In an order that keeps every reference to a row already copied.
constexpr Table kTables[] = {
    {"scores", "SELECT id, app, name, score, created_at FROM scores ORDER BY id",
     "COPY scores(id, app, name, score, created_at) FROM STDIN", 5, "SELECT COUNT(*) FROM scores"},
    {"best_scores", "SELECT app, name, score, submission_id FROM best_scores",
     "COPY best_scores(app, name, score, submission_id) FROM STDIN", 4,
     "SELECT COUNT(*) FROM best_scores"},
    {"hidden_names", "SELECT app, name FROM hidden_names",
     "COPY hidden_names(app, name) FROM STDIN", 2, "SELECT COUNT(*) FROM hidden_names"},
    {"suggestions",
     "SELECT id, app, soru, dogru, y1, y2, y3, state, approvals, rejections, created_at "
     "FROM suggestions ORDER BY id",
     "COPY suggestions(id, app, soru, dogru, y1, y2, y3, state, approvals, rejections, "
     "created_at) FROM STDIN",
     11, "SELECT COUNT(*) FROM suggestions"},
    {"votes", "SELECT suggestion_id, devid, event, created_at FROM votes",
     "COPY votes(suggestion_id, devid, event, created_at) FROM STDIN", 4,
     "SELECT COUNT(*) FROM votes"},
    {"counted_addresses", "SELECT suggestion_id, address FROM counted_addresses",
     "COPY counted_addresses(suggestion_id, address) FROM STDIN", 2,
     "SELECT COUNT(*) FROM counted_addresses"},
};

std::int64_t sqliteCount(Database& db, const Table& table) {
    auto count = db.prepare(table.count);
    count->step();
    return count->integer(0);
}

std::int64_t postgresCount(PgConnection& db, const Table& table) {
    return db.query(table.count).integer(0, 0);
}

}  // namespace

std::string migrateSqliteToPostgres(const std::filesystem::path& sqliteFile,
                                    const std::string& postgresUrl) {
    if (!std::filesystem::exists(sqliteFile)) {
        throw std::runtime_error("no database at " + sqliteFile.string());
    }
    // Opening it brings an older file's schema up to date first.
    { SqliteStorage upToDate(sqliteFile); }
    Database source(sqliteFile);
    source.exec("PRAGMA query_only = ON");
    // One read transaction: the copy is one moment of the source, even while
    // a server goes on writing to it.
    source.exec("BEGIN");
    PgConnection target(postgresUrl);
    migratePostgres(target);
    PgTransaction tx(target);
    for (const Table& table : kTables) {
        if (postgresCount(target, table) != 0) {
            throw std::runtime_error(std::string("the PostgreSQL database already holds ") +
                                     table.name + "; migrate copies into an empty one only");
        }
    }
    std::string report;
    for (const Table& table : kTables) {
        auto rows = source.prepare(table.select);
        target.copyIn(table.copy, [&](std::string& line) {
            if (!rows->step()) {
                return false;
            }
            for (int column = 0; column < table.columns; ++column) {
                if (column > 0) {
                    line.push_back('\t');
                }
                appendCopyField(line, rows->text(column));
            }
            return true;
        });
        const auto copied = sqliteCount(source, table);
        const auto stored = postgresCount(target, table);
        if (copied != stored) {
            throw std::runtime_error(std::string(table.name) + ": " + std::to_string(copied) +
                                     " rows in SQLite but " + std::to_string(stored) +
                                     " in PostgreSQL");
        }
        report += std::string(table.name) + ": " + std::to_string(stored) + " rows\n";
    }
    // New rows are numbered after the copied ones.
    target.exec(
        "SELECT setval(pg_get_serial_sequence('scores', 'id'), coalesce(max(id), 0) + 1, false) "
        "FROM scores");
    target.exec(
        "SELECT setval(pg_get_serial_sequence('suggestions', 'id'), coalesce(max(id), 0) + 1, "
        "false) FROM suggestions");
    tx.commit();
    source.exec("COMMIT");
    return report;
}

}  // namespace velora::quiz_server
