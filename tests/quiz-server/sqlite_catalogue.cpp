#include "tests/quiz-server/sqlite_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "quiz-server/storage/sqlite/sqlite_db.h"

namespace velora::quiz_server::testing {
namespace {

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

std::string sqliteAction(const std::string& action) {
    return action.empty() ? "NO ACTION" : action;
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

// The columns and the primary key; returns the columns' names in order.
std::vector<std::string> addColumns(Database& db, const std::string& table,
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
        lines.insert(
            columnLine(column.name, lower(column.type), notNull,
                       rowid ? "next id" : defaultWords(column.byDefault, Backend::Sqlite)));
    }
    lines.insert("columns " + joined(names));
    if (!key.empty()) {
        lines.insert("primary key (" + joined(key) + ")");
    }
    return names;
}

void addForeignKeys(Database& db, const std::string& table, std::set<std::string>& lines) {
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

void addIndexes(Database& db, const std::string& table, std::set<std::string>& lines) {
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
}

void addChecks(const std::string& sql, const std::vector<std::string>& names,
               std::set<std::string>& lines) {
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

void addSqliteTable(Database& db, const std::string& table, const std::string& sql,
                    std::set<std::string>& lines) {
    const auto names = addColumns(db, table, lines);
    addForeignKeys(db, table, lines);
    addIndexes(db, table, lines);
    addChecks(sql, names, lines);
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

}  // namespace velora::quiz_server::testing
