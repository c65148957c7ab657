#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// Which database a command works on: the SQLite file of a data directory, or
// a PostgreSQL database that several servers may share.
struct StorageLocation {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    // The SQLite file, or the libpq connection URI.
    std::filesystem::path sqliteFile;
    std::string postgresUrl;
    // PostgreSQL connections one process keeps at most.
    std::size_t postgresConnections = 16;
    // Where the board notifications are listened for, when not at
    // postgresUrl: a pooler in transaction mode hands each transaction
    // another server connection, and a LISTEN on one of them hears nothing.
    std::string postgresListenUrl;
};

// "postgresql://…" or "postgres://…" (a libpq URI), or "sqlite:DIR" (the
// database of data directory DIR); nullopt for anything else.
std::optional<StorageLocation> parseStorageLocation(std::string_view text);

StorageLocation sqliteLocation(const std::filesystem::path& dataDir);

// Opens the database and brings its schema up to date. A PostgreSQL URL that
// carries a password itself gets a warning: the process list shows it.
std::unique_ptr<Storage> openStorage(const StorageLocation& location);

}  // namespace velora::quiz_server
