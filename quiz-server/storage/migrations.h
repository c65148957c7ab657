#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace velora::quiz_server {

// One step of a database's schema. Versions count up from 1 without gaps;
// a step, once released, is never changed: a change is a new step.
struct Migration {
    int version;
    const char* sql;
};

std::span<const Migration> sqliteMigrations();
std::span<const Migration> postgresMigrations();

// The steps still to apply to a database at `stored`, in order. Throws when
// the database is newer than this program (a newer server wrote it: running
// an older one on it could lose data).
std::vector<const Migration*> migrationsAfter(std::span<const Migration> all, int stored,
                                              std::string_view backend);

}  // namespace velora::quiz_server
