#include "tests/quiz-server/postgres_catalogue.h"

#include <map>
#include <vector>

#include "quiz-server/storage/postgres/pg_connection.h"

namespace velora::quiz_server::testing {
namespace {

std::string postgresAction(const std::string& code) {
    switch (code.empty() ? 'a' : code[0]) {
        case 'r':
            return "RESTRICT";
        case 'c':
            return "CASCADE";
        case 'n':
            return "SET NULL";
        case 'd':
            return "SET DEFAULT";
        default:
            return "NO ACTION";
    }
}

std::string postgresType(const std::string& type) {
    return type == "bigint" || type == "smallint" ? "integer" : type;
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (!list.empty()) {
        const auto comma = list.find(", ", at);
        parts.push_back(list.substr(at, comma - at));
        if (comma == std::string::npos) {
            break;
        }
        at = comma + 2;
    }
    return parts;
}

}  // namespace

SchemaFacts postgresSchema(const std::string& url) {
    PgConnection db(url);
    SchemaFacts facts;
    const auto tables = db.query(
        "SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
        "AND relkind IN ('r', 'p')");
    for (int i = 0; i < tables.rows(); ++i) {
        facts["table " + tables.text(i, 0)];
    }
    const auto columns = db.query(
        "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
        "coalesce(pg_get_expr(d.adbin, d.adrelid), ''), a.attidentity "
        "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
        "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
        "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum");
    std::map<std::string, std::vector<std::string>> names;
    for (int i = 0; i < columns.rows(); ++i) {
        const auto table = columns.text(i, 0);
        auto& seen = names[table];
        seen.push_back(columns.text(i, 1));
        // Only BY DEFAULT takes the numbers migrate copies over.
        const bool identity = columns.text(i, 5) == "d";
        facts["table " + table].insert(
            columnLine(seen.back(), postgresType(columns.text(i, 2)), columns.text(i, 3) == "t",
                       identity ? "next id" : defaultWords(columns.text(i, 4), Backend::Postgres)));
    }
    for (const auto& [table, list] : names) {
        facts["table " + table].insert("columns " + joined(list));
    }
    const auto constraints = db.query(
        "SELECT c.relname, k.contype, pg_get_constraintdef(k.oid), "
        "(SELECT string_agg(a.attname, ', ' ORDER BY u.n) FROM unnest(k.conkey) "
        "WITH ORDINALITY u(attnum, n) JOIN pg_attribute a "
        "ON a.attrelid = k.conrelid AND a.attnum = u.attnum), "
        "coalesce(f.relname, ''), "
        "coalesce((SELECT string_agg(a.attname, ', ' ORDER BY u.n) FROM unnest(k.confkey) "
        "WITH ORDINALITY u(attnum, n) JOIN pg_attribute a "
        "ON a.attrelid = k.confrelid AND a.attnum = u.attnum), ''), "
        "k.confupdtype, k.confdeltype "
        "FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
        "LEFT JOIN pg_class f ON f.oid = k.confrelid "
        "WHERE c.relnamespace = current_schema()::regnamespace "
        "AND k.contype IN ('p', 'f', 'u', 'c')");
    for (int i = 0; i < constraints.rows(); ++i) {
        auto& lines = facts["table " + constraints.text(i, 0)];
        const auto kind = constraints.text(i, 1);
        const auto keyColumns = constraints.text(i, 3);
        if (kind == "p") {
            lines.insert("primary key (" + keyColumns + ")");
        } else if (kind == "u") {
            lines.insert("unique (" + keyColumns + ")");
        } else if (kind == "f") {
            lines.insert(foreignKeyLine(keyColumns, constraints.text(i, 4), constraints.text(i, 5),
                                        postgresAction(constraints.text(i, 6)),
                                        postgresAction(constraints.text(i, 7))));
        } else {
            lines.insert(checkLine(split(keyColumns), constraints.text(i, 2)));
        }
    }
    // Those that hold up a primary key or UNIQUE are told above.
    const auto indexes = db.query(
        "SELECT t.relname, i.relname, x.indisunique, x.indpred IS NOT NULL, "
        "string_agg(pg_get_indexdef(x.indexrelid, k, true) || "
        "CASE WHEN x.indoption[k - 1] & 1 = 1 THEN ' DESC' ELSE '' END, ', ' ORDER BY k) "
        "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
        "JOIN pg_class t ON t.oid = x.indrelid "
        "CROSS JOIN generate_series(1, x.indnkeyatts) k "
        "WHERE t.relnamespace = current_schema()::regnamespace AND NOT EXISTS "
        "(SELECT 1 FROM pg_constraint c WHERE c.conindid = x.indexrelid "
        "AND c.conrelid = x.indrelid AND c.contype IN ('p', 'u')) "
        "GROUP BY x.indexrelid, t.relname, i.relname, x.indisunique, x.indpred IS NOT NULL");
    for (int i = 0; i < indexes.rows(); ++i) {
        facts["table " + indexes.text(i, 0)].insert(
            std::string(indexes.text(i, 2) == "t" ? "unique " : "") + "index " +
            indexes.text(i, 1) + " (" + indexes.text(i, 4) + ")" +
            (indexes.text(i, 3) == "t" ? " partial" : ""));
    }
    const auto functions =
        db.query("SELECT proname FROM pg_proc WHERE pronamespace = current_schema()::regnamespace");
    for (int i = 0; i < functions.rows(); ++i) {
        facts["function " + functions.text(i, 0)];
    }
    return facts;
}

}  // namespace velora::quiz_server::testing
