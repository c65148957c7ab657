#include "quiz-server/commands/migrate_command.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "quiz-server/routes/stored_rows.h"
#include "quiz-server/routes/text_checks.h"
#include "quiz-server/storage/postgres/pg_pool.h"
#include "quiz-server/storage/postgres/postgres_storage.h"
#include "quiz-server/storage/sqlite/sqlite_storage.h"
#include "text/utf8.h"

namespace velora::quiz_server {
namespace {

// What has been copied so far, for the rows that refer to it.
struct Copied {
    std::unordered_set<std::int64_t> scores;
    std::unordered_set<std::int64_t> suggestions;
};

using Row = Statement;
// Why the server would never have written the row, or nullopt.
using RowCheck = std::optional<std::string> (*)(const Row& row, const Copied& copied);
// The row as a maintainer finds it ("id 7").
using RowName = std::string (*)(const Row& row);
// Remembers a row that is copied.
using RowKept = void (*)(const Row& row, Copied& copied);

struct Table {
    const char* name;
    const char* select;
    const char* copy;
    int columns;
    const char* count;
    RowCheck check;
    RowName describe;
    RowKept kept;
};

// A whole number written as SQLite writes one, or nullopt for anything else
// (text, a fraction, an empty value).
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> numberIn(const Row& row, int column) {
    return wholeNumber(row.text(column));
}

bool isId(const Row& row, int column) {
    const auto id = numberIn(row, column);
    return id && *id >= 1 && *id <= std::numeric_limits<std::int32_t>::max();
}

// A text of the database as it may be shown on a terminal: at most 40
// bytes, control characters and bytes that are not UTF-8 as \xHH.
std::string shown(const std::string& text) {
    const std::string cut = text.substr(0, 40);
    const bool utf8 = text::isValidUtf8(cut);
    std::string out;
    for (const char c : cut) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || byte == '"' || byte == '\\' || (byte >= 0x80 && !utf8)) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return "\"" + out + (text.size() > cut.size() ? "\"..." : "\"");
}

std::optional<std::string> appRefusal(const Row& row, int column) {
    if (!isValidAppName(row.text(column))) {
        return "bad app " + shown(row.text(column));
    }
    return std::nullopt;
}

std::optional<std::string> scoreRefusal(const Row& row, int column) {
    const auto score = numberIn(row, column);
    if (!score || !isStorableScore(*score)) {
        return "bad score " + shown(row.text(column));
    }
    return std::nullopt;
}

std::optional<std::string> firstOf(std::initializer_list<std::optional<std::string>> refusals) {
    for (const auto& refusal : refusals) {
        if (refusal) {
            return refusal;
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkScore(const Row& row, const Copied&) {
    return firstOf({numberIn(row, 0) && *numberIn(row, 0) >= 1
                        ? std::nullopt
                        : std::optional<std::string>("bad id"),
                    appRefusal(row, 1), nameRefusal(row.text(2)), scoreRefusal(row, 3)});
}

std::optional<std::string> checkBest(const Row& row, const Copied& copied) {
    const auto submission = numberIn(row, 3);
    return firstOf({appRefusal(row, 0), nameRefusal(row.text(1)), scoreRefusal(row, 2),
                    submission && copied.scores.contains(*submission)
                        ? std::nullopt
                        : std::optional<std::string>("its submission is not copied")});
}

std::optional<std::string> checkHidden(const Row& row, const Copied&) {
    return appRefusal(row, 0);
}

std::optional<std::string> checkSuggestion(const Row& row, const Copied&) {
    if (!isId(row, 0)) {
        return "bad id";
    }
    if (auto refusal = appRefusal(row, 1)) {
        return refusal;
    }
    if (auto refusal =
            suggestionRefusal({row.text(2), row.text(3), row.text(4), row.text(5), row.text(6)})) {
        return refusal;
    }
    const std::string state = row.text(7);
    if (state != "pending" && state != "approved" && state != "rejected") {
        return "bad state " + shown(state);
    }
    const auto approvals = numberIn(row, 8);
    const auto rejections = numberIn(row, 9);
    if (!approvals || *approvals < 0 || !rejections || *rejections < 0) {
        return std::string("bad tally");
    }
    return std::nullopt;
}

std::optional<std::string> suggestionCopied(const Row& row, const Copied& copied) {
    const auto id = numberIn(row, 0);
    if (!id || !copied.suggestions.contains(*id)) {
        return std::string("its suggestion is not copied");
    }
    return std::nullopt;
}

std::optional<std::string> checkVote(const Row& row, const Copied& copied) {
    if (auto refusal = suggestionCopied(row, copied)) {
        return refusal;
    }
    const auto devid = numberIn(row, 1);
    if (!devid || *devid < 0 || *devid > std::numeric_limits<std::int32_t>::max()) {
        return "bad devid " + shown(row.text(1));
    }
    const std::string event = row.text(2);
    for (const VoteEvent known :
         {VoteEvent::Approve, VoteEvent::Wrong, VoteEvent::AlreadyAsked, VoteEvent::Skip}) {
        if (event == voteEventName(known)) {
            return std::nullopt;
        }
    }
    return "unknown event " + shown(event);
}

std::optional<std::string> checkCountedAddress(const Row& row, const Copied& copied) {
    if (auto refusal = suggestionCopied(row, copied)) {
        return refusal;
    }
    if (row.text(1).empty()) {
        return std::string("empty address");
    }
    return std::nullopt;
}

std::optional<std::string> reviewTextRefusal(const Row& row, int first) {
    return suggestionRefusal({row.text(first), row.text(first + 1), row.text(first + 2),
                              row.text(first + 3), row.text(first + 4)});
}

std::optional<std::string> checkReview(const Row& row, const Copied& copied) {
    if (auto refusal = suggestionCopied(row, copied)) {
        return refusal;
    }
    const std::string state = row.text(1);
    if (state != "published" && state != "rejected" && state != "withdrawn") {
        return "bad state " + shown(state);
    }
    if (!numberIn(row, 7)) {
        return "bad publication time " + shown(row.text(7));
    }
    return reviewTextRefusal(row, 2);
}

std::optional<std::string> checkDecision(const Row& row, const Copied& copied) {
    if (!numberIn(row, 0) || *numberIn(row, 0) < 1) {
        return std::string("bad id");
    }
    const auto suggestion = numberIn(row, 1);
    if (!suggestion || !copied.suggestions.contains(*suggestion)) {
        return std::string("its suggestion is not copied");
    }
    if (!reviewActionFrom(row.text(2))) {
        return "unknown action " + shown(row.text(2));
    }
    return reviewTextRefusal(row, 3);
}

std::optional<std::string> checkResemblance(const Row& row, const Copied& copied) {
    if (auto refusal = suggestionCopied(row, copied)) {
        return refusal;
    }
    if (!resemblanceSourceFrom(row.text(1))) {
        return "unknown source " + shown(row.text(1));
    }
    if (!isId(row, 2)) {
        return "bad resembled id " + shown(row.text(2));
    }
    if (row.text(4) != "0" && row.text(4) != "1") {
        return "bad exact " + shown(row.text(4));
    }
    return std::nullopt;
}

std::optional<std::string> checkReport(const Row& row, const Copied&) {
    if (auto refusal = appRefusal(row, 0)) {
        return refusal;
    }
    if (row.text(1).empty() || row.text(1).size() > 40) {
        return "bad key " + shown(row.text(1));
    }
    if (!numberIn(row, 2) || *numberIn(row, 2) < 0) {
        return "bad publication " + shown(row.text(2));
    }
    if (row.text(3).empty()) {
        return std::string("empty address");
    }
    if (!reportReasonFrom(row.text(4))) {
        return "unknown reason " + shown(row.text(4));
    }
    return std::nullopt;
}

std::optional<std::string> checkAnswerStats(const Row& row, const Copied&) {
    if (auto refusal = appRefusal(row, 0)) {
        return refusal;
    }
    if (row.text(1).empty() || row.text(1).size() > 40) {
        return "bad key " + shown(row.text(1));
    }
    for (int column = 2; column <= 5; ++column) {
        if (!numberIn(row, column) || *numberIn(row, column) < 0) {
            return "bad sum " + shown(row.text(column));
        }
    }
    return std::nullopt;
}

std::string byAppAndKey(const Row& row) {
    return "app " + shown(row.text(0)) + " key " + shown(row.text(1));
}

std::string byKey(const Row& row) {
    return "key " + shown(row.text(1)) + " address " + shown(row.text(3));
}

std::string byId(const Row& row) {
    return "id " + shown(row.text(0));
}

std::string byAppAndName(const Row& row) {
    return "app " + shown(row.text(0)) + " name " + shown(row.text(1));
}

std::string byVote(const Row& row) {
    return "suggestion " + shown(row.text(0)) + " device " + shown(row.text(1));
}

std::string bySuggestion(const Row& row) {
    return "suggestion " + shown(row.text(0)) + " address " + shown(row.text(1));
}

void keepScore(const Row& row, Copied& copied) {
    copied.scores.insert(*numberIn(row, 0));
}

void keepSuggestion(const Row& row, Copied& copied) {
    copied.suggestions.insert(*numberIn(row, 0));
}

void keepNothing(const Row&, Copied&) {}

// In an order that keeps every reference to a row already copied.
constexpr Table kTables[] = {
    {"scores", "SELECT id, app, name, score, created_at FROM scores ORDER BY id",
     "COPY scores(id, app, name, score, created_at) FROM STDIN", 5, "SELECT COUNT(*) FROM scores",
     checkScore, byId, keepScore},
    {"best_scores", "SELECT app, name, score, submission_id FROM best_scores",
     "COPY best_scores(app, name, score, submission_id) FROM STDIN", 4,
     "SELECT COUNT(*) FROM best_scores", checkBest, byAppAndName, keepNothing},
    {"hidden_names", "SELECT app, name FROM hidden_names",
     "COPY hidden_names(app, name) FROM STDIN", 2, "SELECT COUNT(*) FROM hidden_names", checkHidden,
     byAppAndName, keepNothing},
    {"suggestions",
     "SELECT id, app, soru, dogru, y1, y2, y3, state, approvals, rejections, created_at "
     "FROM suggestions ORDER BY id",
     "COPY suggestions(id, app, soru, dogru, y1, y2, y3, state, approvals, rejections, "
     "created_at) FROM STDIN",
     11, "SELECT COUNT(*) FROM suggestions", checkSuggestion, byId, keepSuggestion},
    {"votes", "SELECT suggestion_id, devid, event, created_at FROM votes",
     "COPY votes(suggestion_id, devid, event, created_at) FROM STDIN", 4,
     "SELECT COUNT(*) FROM votes", checkVote, byVote, keepNothing},
    {"counted_addresses", "SELECT suggestion_id, address FROM counted_addresses",
     "COPY counted_addresses(suggestion_id, address) FROM STDIN", 2,
     "SELECT COUNT(*) FROM counted_addresses", checkCountedAddress, bySuggestion, keepNothing},
    {"reviews",
     "SELECT suggestion_id, state, soru, dogru, y1, y2, y3, published_at FROM reviews "
     "ORDER BY suggestion_id",
     "COPY reviews(suggestion_id, state, soru, dogru, y1, y2, y3, published_at) FROM STDIN", 8,
     "SELECT COUNT(*) FROM reviews", checkReview, byId, keepNothing},
    {"review_decisions",
     "SELECT id, suggestion_id, action, soru, dogru, y1, y2, y3, decided_at FROM review_decisions "
     "ORDER BY id",
     "COPY review_decisions(id, suggestion_id, action, soru, dogru, y1, y2, y3, decided_at) "
     "FROM STDIN",
     9, "SELECT COUNT(*) FROM review_decisions", checkDecision, byId, keepNothing},
    {"resemblances",
     "SELECT suggestion_id, source, resembled_id, resembled_soru, exact FROM resemblances "
     "ORDER BY suggestion_id",
     "COPY resemblances(suggestion_id, source, resembled_id, resembled_soru, exact) FROM STDIN", 5,
     "SELECT COUNT(*) FROM resemblances", checkResemblance, byId, keepNothing},
    {"question_reports",
     "SELECT app, question_key, publication, address, reason, created_at FROM question_reports",
     "COPY question_reports(app, question_key, publication, address, reason, created_at) "
     "FROM STDIN",
     6, "SELECT COUNT(*) FROM question_reports", checkReport, byKey, keepNothing},
    {"answer_stats",
     "SELECT app, question_key, answered_right, answered_wrong, timed_out, seconds_total "
     "FROM answer_stats",
     "COPY answer_stats(app, question_key, answered_right, answered_wrong, timed_out, "
     "seconds_total) FROM STDIN",
     6, "SELECT COUNT(*) FROM answer_stats", checkAnswerStats, byAppAndKey, keepNothing},
};

// The rows of one table the server would never have written.
struct Refused {
    std::int64_t count = 0;
    std::vector<std::string> lines;
};

// How many refused rows a refusal names, of each table.
constexpr std::size_t kExamples = 5;

// Every table's refused rows, as the copy would meet them: a row that refers
// to a refused one is refused too.
std::vector<Refused> refusedRows(Database& source) {
    std::vector<Refused> refused;
    Copied copied;
    for (const Table& table : kTables) {
        Refused& mine = refused.emplace_back();
        auto rows = source.prepare(table.select);
        while (rows->step()) {
            if (const auto why = table.check(*rows, copied)) {
                ++mine.count;
                mine.lines.push_back(std::string(table.name) + " " + table.describe(*rows) + ": " +
                                     *why);
            } else {
                table.kept(*rows, copied);
            }
        }
    }
    return refused;
}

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
                                    const std::string& postgresUrl, bool skipRefused) {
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
    const std::vector<Refused> refused = refusedRows(source);
    std::int64_t refusedCount = 0;
    for (const Refused& table : refused) {
        refusedCount += table.count;
    }
    if (refusedCount > 0 && !skipRefused) {
        std::string message = std::to_string(refusedCount) +
                              " rows hold what the server would never write; nothing is copied:";
        for (std::size_t t = 0; t < refused.size(); ++t) {
            if (refused[t].count == 0) {
                continue;
            }
            message += "\n  " + std::string(kTables[t].name) + ": " +
                       std::to_string(refused[t].count) + " rows, the first:";
            for (std::size_t i = 0; i < refused[t].lines.size() && i < kExamples; ++i) {
                message += "\n    " + refused[t].lines[i];
            }
        }
        message += "\nmigrate --skip-invalid copies the rest and lists every row it leaves out";
        throw std::runtime_error(message);
    }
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
    Copied copied;
    for (std::size_t t = 0; t < std::size(kTables); ++t) {
        const Table& table = kTables[t];
        auto rows = source.prepare(table.select);
        target.copyIn(table.copy, [&](std::string& line) {
            while (rows->step()) {
                if (table.check(*rows, copied)) {
                    continue;
                }
                table.kept(*rows, copied);
                for (int column = 0; column < table.columns; ++column) {
                    if (column > 0) {
                        line.push_back('\t');
                    }
                    appendCopyField(line, rows->text(column));
                }
                return true;
            }
            return false;
        });
        std::int64_t expected = sqliteCount(source, table) - refused[t].count;
        std::string made;
        if (std::string_view(table.name) == "best_scores" &&
            refused[0].count + refused[1].count > 0) {
            // A name whose best was left out keeps its best of what was copied.
            const auto rebuilt =
                target
                    .query(
                        "WITH made AS (INSERT INTO best_scores(app, name, score, submission_id) "
                        "SELECT DISTINCT ON (app, name) app, name, score, id FROM scores s "
                        "WHERE NOT EXISTS (SELECT 1 FROM best_scores b "
                        "WHERE b.app = s.app AND b.name = s.name) "
                        "ORDER BY app, name, score DESC, id RETURNING 1) SELECT COUNT(*) FROM made")
                    .integer(0, 0);
            expected += rebuilt;
            made = ", " + std::to_string(rebuilt) + " made again from the copied scores";
        }
        const auto stored = postgresCount(target, table);
        if (expected != stored) {
            throw std::runtime_error(std::string(table.name) + ": " + std::to_string(expected) +
                                     " rows to copy but " + std::to_string(stored) +
                                     " in PostgreSQL");
        }
        report += std::string(table.name) + ": " + std::to_string(stored) + " rows";
        if (refused[t].count > 0) {
            report += ", " + std::to_string(refused[t].count) + " left out";
        }
        report += made + "\n";
    }
    for (const Refused& table : refused) {
        for (const std::string& line : table.lines) {
            report += "left out: " + line + "\n";
        }
    }
    // New rows are numbered after the copied ones.
    target.exec(
        "SELECT setval(pg_get_serial_sequence('scores', 'id'), coalesce(max(id), 0) + 1, false) "
        "FROM scores");
    target.exec(
        "SELECT setval(pg_get_serial_sequence('suggestions', 'id'), coalesce(max(id), 0) + 1, "
        "false) FROM suggestions");
    target.exec(
        "SELECT setval(pg_get_serial_sequence('review_decisions', 'id'), coalesce(max(id), 0) + 1, "
        "false) FROM review_decisions");
    tx.commit();
    source.exec("COMMIT");
    return report;
}

}  // namespace velora::quiz_server
