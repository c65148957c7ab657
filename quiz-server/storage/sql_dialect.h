#pragma once

#include <string>
#include <string_view>

namespace velora::quiz_server {

enum class SqlDialect { Sqlite, Postgres };

// "SQLite" or "PostgreSQL", for messages.
std::string_view dialectName(SqlDialect dialect);

// `text` in `dialect`'s words: each {mark} becomes what the dialect writes
// there. Throws std::logic_error on a mark no dialect knows.
std::string inDialect(std::string_view text, SqlDialect dialect);

}  // namespace velora::quiz_server
