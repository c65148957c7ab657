#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "protocol/endpoints.h"
#include "quiz-server/quiz_server.h"
#include "quiz-server/storage_location.h"

namespace velora::quiz_server {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct InitCommand {
    std::filesystem::path dataDir;
};

struct ServeCommand {
    std::filesystem::path dataDir;
    ServerConfig config;
    // Where the chosen port is written once the socket is bound (handy with --port 0).
    std::optional<std::filesystem::path> portFile;
    // Serve HTTPS with the certificate that `init` made in the data directory.
    bool dataDirTls = false;
    // A file, "-" for stderr, or "off"; empty means the data directory's access.log.
    std::string accessLog;
    // Another database than the data directory's SQLite file.
    std::optional<StorageLocation> database;
};

struct ExportCommand {
    std::filesystem::path dataDir;
    std::optional<StorageLocation> database;
    std::string app{protocol::kApp};
};

struct HideNameCommand {
    std::filesystem::path dataDir;
    std::optional<StorageLocation> database;
    std::string app{protocol::kApp};
    std::string name;
};

struct CountsCommand {
    std::filesystem::path dataDir;
    std::optional<StorageLocation> database;
};

// Copies every row of a data directory's SQLite database into an empty
// PostgreSQL one.
struct MigrateCommand {
    StorageLocation from;
    StorageLocation to;
};

struct HelpCommand {};

using Command = std::variant<HelpCommand, InitCommand, ServeCommand, ExportCommand, HideNameCommand,
                             CountsCommand, MigrateCommand>;

// The database a maintainer command works on: --database, or the data directory's.
template <typename Command>
StorageLocation storageOf(const Command& cmd) {
    return cmd.database ? *cmd.database : sqliteLocation(cmd.dataDir);
}

// The arguments after the program name. Throws UsageError with a one-line reason.
Command parseCommandLine(const std::vector<std::string>& args);

std::string usageText();

}  // namespace velora::quiz_server
