#include "tests/quiz-server/schema_catalogue.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "quiz-server/storage/postgres/pg_connection.h"
#include "quiz-server/storage/sqlite/sqlite_db.h"

namespace velora::quiz_server::testing {
namespace {

// Defaults that are one value written in each dialect's own way.
struct SameDefault {
    std::string_view sqlite;
    std::string_view postgres;
    std::string_view words;
};

constexpr SameDefault kSameDefaults[] = {
    {"unixepoch()", "(EXTRACT(epoch FROM now()))::bigint", "unix time now"},
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        out += (out.empty() ? "" : ", ") + part;
    }
    return out;
}

std::string columnLine(const std::string& name, const std::string& type, bool notNull,
                       const std::string& byDefault) {
    return "column " + name + " " + type + (notNull ? " not null" : "") +
           (byDefault.empty() ? "" : " default " + byDefault);
}

std::string sqliteDefault(const std::string& text) {
    for (const auto& same : kSameDefaults) {
        if (text == same.sqlite) {
            return std::string(same.words);
        }
    }
    return text;
}

// PostgreSQL writes a literal with its type, 'pending'::text.
std::string postgresDefault(const std::string& text) {
    for (const auto& same : kSameDefaults) {
        if (text == same.postgres) {
            return std::string(same.words);
        }
    }
    if (text.size() > 1 && text.front() == '\'') {
        const auto cast = text.rfind("'::");
        if (cast != std::string::npos && cast > 0) {
            return text.substr(0, cast + 1);
        }
    }
    return text;
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where the quoted text starting at `at` ends, past its closing quote (a
// doubled quote is one quote inside it).
std::size_t pastQuoted(std::string_view sql, std::size_t at) {
    const char close = sql[at] == '[' ? ']' : sql[at];
    for (std::size_t i = at + 1; i < sql.size(); ++i) {
        if (sql[i] == close) {
            if (i + 1 < sql.size() && sql[i + 1] == close && close != ']') {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return sql.size();
}

bool opensQuote(char c) {
    return c == '\'' || c == '"' || c == '`' || c == '[';
}

// The expressions of the CHECK constraints in a CREATE TABLE text, which is
// the only place SQLite keeps them.
std::vector<std::string> checkExpressions(std::string_view sql) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < sql.size()) {
        if (opensQuote(sql[at])) {
            at = pastQuoted(sql, at);
            continue;
        }
        if (!isWordChar(sql[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < sql.size() && isWordChar(sql[at])) {
            ++at;
        }
        if (lower(std::string(sql.substr(start, at - start))) != "check") {
            continue;
        }
        while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) {
            ++at;
        }
        if (at >= sql.size() || sql[at] != '(') {
            continue;
        }
        const std::size_t open = at;
        int depth = 0;
        while (at < sql.size()) {
            if (opensQuote(sql[at])) {
                at = pastQuoted(sql, at);
                continue;
            }
            depth += sql[at] == '(' ? 1 : sql[at] == ')' ? -1 : 0;
            ++at;
            if (depth == 0) {
                break;
            }
        }
        found.emplace_back(sql.substr(open, at - open));
    }
    return found;
}

// A CHECK in words both backends share: the columns it reads and the
// literals it holds, in their order. The two write the test itself
// differently (IN against = ANY (ARRAY[...])), so it is not compared.
std::string checkLine(std::vector<std::string> columns, std::string_view expression) {
    std::sort(columns.begin(), columns.end());
    std::string line = "check (" + joined(columns) + "):";
    std::size_t at = 0;
    while (at < expression.size()) {
        const char c = expression[at];
        if (c == '\'') {
            const auto end = pastQuoted(expression, at);
            line += " " + std::string(expression.substr(at, end - at));
            at = end;
        } else if (c == '"') {
            at = pastQuoted(expression, at);
        } else if (isWordChar(c)) {
            const std::size_t start = at;
            while (at < expression.size() &&
                   (isWordChar(expression[at]) || expression[at] == '.')) {
                ++at;
            }
            if (std::isdigit(static_cast<unsigned char>(c))) {
                line += " " + std::string(expression.substr(start, at - start));
            }
        } else {
            ++at;
        }
    }
    return line;
}

std::string sqliteAction(const std::string& action) {
    return action.empty() ? "NO ACTION" : action;
}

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

std::string foreignKeyLine(const std::string& from, const std::string& table, const std::string& to,
                           const std::string& onUpdate, const std::string& onDelete) {
    return "foreign key (" + from + ") references " + table + "(" + to + ") on update " + onUpdate +
           " on delete " + onDelete;
}

struct SqliteColumn {
    std::string name;
    std::string type;
    bool notNull;
    std::string byDefault;
    int keyPosition;
};

std::vector<SqliteColumn> sqliteColumns(Database& db, const std::string& table) {
    std::vector<SqliteColumn> columns;
    auto rows = db.prepare(
        "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid");
    rows->bind(1, table);
    while (rows->step()) {
        columns.push_back({rows->text(0), rows->text(1), rows->integer(2) != 0, rows->text(3),
                           static_cast<int>(rows->integer(4))});
    }
    return columns;
}

std::vector<std::string> primaryKeyOf(const std::vector<SqliteColumn>& columns) {
    std::vector<const SqliteColumn*> key;
    for (const auto& column : columns) {
        if (column.keyPosition > 0) {
            key.push_back(&column);
        }
    }
    std::sort(key.begin(), key.end(),
              [](const auto* a, const auto* b) { return a->keyPosition < b->keyPosition; });
    std::vector<std::string> names;
    for (const auto* column : key) {
        names.push_back(column->name);
    }
    return names;
}

void addSqliteTable(Database& db, const std::string& table, const std::string& sql,
                    std::set<std::string>& lines) {
    bool withoutRowid = false;
    {
        auto kind =
            db.prepare("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?1");
        kind->bind(1, table);
        withoutRowid = kind->step() && kind->integer(0) != 0;
    }
    const auto columns = sqliteColumns(db, table);
    const auto key = primaryKeyOf(columns);
    std::vector<std::string> names;
    for (const auto& column : columns) {
        names.push_back(column.name);
        // SQLite numbers a rowid table's INTEGER PRIMARY KEY itself, and no
        // key column of it or of a table without rowid may be null.
        const bool rowid = !withoutRowid && key.size() == 1 && key[0] == column.name &&
                           lower(column.type) == "integer";
        const bool notNull = column.notNull || rowid || (withoutRowid && column.keyPosition > 0);
        lines.insert(columnLine(column.name, lower(column.type), notNull,
                                rowid ? "next id" : sqliteDefault(column.byDefault)));
    }
    lines.insert("columns " + joined(names));
    if (!key.empty()) {
        lines.insert("primary key (" + joined(key) + ")");
    }
    {
        auto keys = db.prepare(
            "SELECT id, \"table\", \"from\", \"to\", on_update, on_delete "
            "FROM pragma_foreign_key_list(?1) ORDER BY id, seq");
        keys->bind(1, table);
        std::int64_t current = -1;
        std::vector<std::string> from, to;
        std::string target, onUpdate, onDelete;
        const auto flush = [&] {
            if (current >= 0) {
                // REFERENCES t without columns names t's primary key.
                if (std::all_of(to.begin(), to.end(), [](const auto& c) { return c.empty(); })) {
                    to = primaryKeyOf(sqliteColumns(db, target));
                }
                lines.insert(foreignKeyLine(joined(from), target, joined(to), onUpdate, onDelete));
            }
        };
        while (keys->step()) {
            if (keys->integer(0) != current) {
                flush();
                current = keys->integer(0);
                from.clear();
                to.clear();
                target = keys->text(1);
                onUpdate = sqliteAction(keys->text(4));
                onDelete = sqliteAction(keys->text(5));
            }
            from.push_back(keys->text(2));
            to.push_back(keys->text(3));
        }
        flush();
    }
    struct Index {
        std::string name;
        bool unique;
        std::string origin;
        bool partial;
    };
    std::vector<Index> indexes;
    {
        auto list = db.prepare(
            "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1) ORDER BY name");
        list->bind(1, table);
        while (list->step()) {
            indexes.push_back(
                {list->text(0), list->integer(1) != 0, list->text(2), list->integer(3) != 0});
        }
    }
    for (const auto& index : indexes) {
        if (index.origin == "pk") {
            continue;
        }
        std::vector<std::string> keyColumns;
        auto parts = db.prepare(
            "SELECT coalesce(name, '<expression>'), \"desc\" FROM pragma_index_xinfo(?1) "
            "WHERE key ORDER BY seqno");
        parts->bind(1, index.name);
        while (parts->step()) {
            keyColumns.push_back(parts->text(0) + (parts->integer(1) != 0 ? " DESC" : ""));
        }
        if (index.origin == "u") {
            lines.insert("unique (" + joined(keyColumns) + ")");
        } else {
            lines.insert(std::string(index.unique ? "unique " : "") + "index " + index.name + " (" +
                         joined(keyColumns) + ")" + (index.partial ? " partial" : ""));
        }
    }
    for (const auto& expression : checkExpressions(sql)) {
        std::vector<std::string> read;
        for (const auto& name : names) {
            std::size_t at = 0;
            while ((at = expression.find(name, at)) != std::string::npos) {
                const std::size_t end = at + name.size();
                if ((at == 0 || !isWordChar(expression[at - 1])) &&
                    (end == expression.size() || !isWordChar(expression[end]))) {
                    read.push_back(name);
                    break;
                }
                at = end;
            }
        }
        lines.insert(checkLine(read, expression));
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

SchemaFacts sqliteSchema(const std::filesystem::path& file) {
    Database db(file);
    std::vector<std::pair<std::string, std::string>> tables;
    {
        auto rows = db.prepare(
            "SELECT name, sql FROM sqlite_schema WHERE type = 'table' "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
        while (rows->step()) {
            tables.emplace_back(rows->text(0), rows->text(1));
        }
    }
    SchemaFacts facts;
    for (const auto& [table, sql] : tables) {
        addSqliteTable(db, table, sql, facts["table " + table]);
    }
    return facts;
}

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
                       identity ? "next id" : postgresDefault(columns.text(i, 4))));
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

std::string describe(const SchemaFacts& facts) {
    std::string text;
    for (const auto& [subject, lines] : facts) {
        text += subject + "\n";
        for (const auto& line : lines) {
            text += "    " + line + "\n";
        }
    }
    return text;
}

}  // namespace velora::quiz_server::testing
