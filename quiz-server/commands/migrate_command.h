#pragma once

#include <filesystem>
#include <string>

namespace velora::quiz_server {

// Copies every row of the SQLite database into the PostgreSQL one, which
// must hold none yet, in one transaction: the source is read in one snapshot,
// and the copy is committed only when every table's count matches. Each row
// is checked as the routes check what they store (a score of 0 to 3525, a
// name of 1 to 24 code points, a valid app, positive ids...); a database
// with rows that fail is refused with their count and the first of them,
// unless `skipRefused`: then those rows, and the rows that refer to them,
// are left out and listed, and a name whose best was left out gets its best
// of the copied scores. Returns a line per table (and one per row left out).
// Throws with the reason otherwise, leaving the target as it was (with its
// schema made).
std::string migrateSqliteToPostgres(const std::filesystem::path& sqliteFile,
                                    const std::string& postgresUrl, bool skipRefused = false);

}  // namespace velora::quiz_server
