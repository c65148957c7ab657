#pragma once

#include <filesystem>
#include <string>

namespace velora::quiz_server {

// Copies every row of the SQLite database into the PostgreSQL one, which
// must hold none yet, in one transaction: the source is read in one snapshot,
// and the copy is committed only when every table's count matches. Returns a
// line per table. Throws with the reason otherwise, leaving the target as it
// was (with its schema made).
std::string migrateSqliteToPostgres(const std::filesystem::path& sqliteFile,
                                    const std::string& postgresUrl);

}  // namespace velora::quiz_server
