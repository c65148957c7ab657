#pragma once

#include <string>
#include <vector>

#include "quiz-server/storage/sql_dialect.h"

namespace velora::quiz_server {

// One step of the schema (migration_steps) as one backend applies it. A step
// only the other backend has comes with no text, yet is recorded all the
// same, so both backends count the same versions.
struct Migration {
    int version;
    std::string sql;
};

// The steps still to apply to a database at `stored`, in order. Throws when
// the database is newer than this program (a newer server wrote it: running
// an older one on it could lose data).
std::vector<Migration> migrationsAfter(SqlDialect dialect, int stored);

}  // namespace velora::quiz_server
