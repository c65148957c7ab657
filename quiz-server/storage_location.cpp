#include "quiz-server/storage_location.h"

#include <cstdio>

#include "quiz-server/storage/data_dir.h"
#include "quiz-server/storage/postgres/postgres_storage.h"
#include "quiz-server/storage/sqlite/sqlite_storage.h"

namespace velora::quiz_server {

std::optional<StorageLocation> parseStorageLocation(std::string_view text) {
    if (text.starts_with("postgresql://") || text.starts_with("postgres://")) {
        StorageLocation location;
        location.kind = StorageLocation::Kind::Postgres;
        location.postgresUrl = text;
        return location;
    }
    constexpr std::string_view kSqlite = "sqlite:";
    if (text.starts_with(kSqlite) && text.size() > kSqlite.size()) {
        return sqliteLocation(std::filesystem::path(text.substr(kSqlite.size())));
    }
    return std::nullopt;
}

StorageLocation sqliteLocation(const std::filesystem::path& dataDir) {
    StorageLocation location;
    location.sqliteFile = DataDir{dataDir}.database();
    return location;
}

std::unique_ptr<Storage> openStorage(const StorageLocation& location) {
    if (location.kind == StorageLocation::Kind::Sqlite) {
        return std::make_unique<SqliteStorage>(location.sqliteFile);
    }
    if (hasPassword(location.postgresUrl) || hasPassword(location.postgresListenUrl)) {
        std::fprintf(stderr,
                     "quiz-server: warning: the database URL holds a password, which the "
                     "process list or the configuration file shows; keep it in a password "
                     "file (~/.pgpass or PGPASSFILE) instead\n");
    }
    return std::make_unique<PostgresStorage>(
        location.postgresUrl, location.postgresConnections,
        location.postgresListenUrl.empty() ? location.postgresUrl : location.postgresListenUrl);
}

}  // namespace velora::quiz_server
