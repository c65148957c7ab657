#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "protocol/endpoints.h"
#include "quiz-server/log/access_log.h"
#include "quiz-server/quiz_server.h"
#include "quiz-server/site/web_site.h"
#include "quiz-server/storage_location.h"

namespace velora::quiz_server {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Everything an option can set, from the command line or the configuration
// file; each command takes its part.
struct Settings {
    std::filesystem::path dataDir;
    ServerConfig config;
    // Where the chosen port is written once the socket is bound (handy with --port 0).
    std::optional<std::filesystem::path> portFile;
    // Serve HTTPS with the certificate that `init` made in the data directory.
    bool dataDirTls = false;
    std::optional<std::filesystem::path> certificate;
    std::optional<std::filesystem::path> privateKey;
    // A file, "-" for stderr, or "off"; empty means the data directory's access.log.
    std::string accessLog;
    AccessLogFormat accessLogFormat = AccessLogFormat::Simple;
    std::string app{protocol::kApp};
    bool initIfNeeded = false;
    std::vector<std::string> tlsNames;
    std::optional<std::string> joinUrl;
    WebOptions web;
    // Another database than the data directory's SQLite file.
    std::optional<StorageLocation> database;
    std::optional<std::size_t> databaseConnections;
    std::optional<std::string> databaseListen;
    // Unless given, serve derives it from what a connection costs at its
    // worst and from the open-file limit (defaultMaxConnections()).
    bool maxConnectionsGiven = false;
    std::optional<StorageLocation> migrateFrom;
    std::optional<StorageLocation> migrateTo;
    bool migrateSkipInvalid = false;
};

struct InitCommand {
    std::filesystem::path dataDir;
    // A directory that already holds a key is left as it is rather than refused.
    bool ifNeeded = false;
    // The host's names and addresses, for the certificate beside localhost.
    std::vector<std::string> tlsNames;
    // The shared PostgreSQL database whose instances this one joins, taking
    // their signing key.
    std::optional<std::string> join;
};

// Serving takes every setting: TLS from --cert and --key is in config.tls.
struct ServeCommand : Settings {};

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

struct UnhideNameCommand {
    std::filesystem::path dataDir;
    std::optional<StorageLocation> database;
    std::string app{protocol::kApp};
    std::string name;
};

// Reviews the app's approved suggestions: `action` is list, show, publish,
// edit, reject or withdraw; all but list name the question by `id`, and an
// edit gives the fields it changes as FIELD=TEXT.
struct QuestionsCommand {
    std::filesystem::path dataDir;
    std::optional<StorageLocation> database;
    std::string app{protocol::kApp};
    std::string action;
    int id = 0;
    std::vector<std::pair<std::string, std::string>> edits;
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
    // Rows the server would never write are left out and listed, not refused.
    bool skipInvalid = false;
};

// Reads the new maintainer password from standard input.
struct SetPasswordCommand {
    std::filesystem::path dataDir;
};

struct HelpCommand {};
struct VersionCommand {};

using Command = std::variant<HelpCommand, VersionCommand, InitCommand, ServeCommand, ExportCommand,
                             HideNameCommand, UnhideNameCommand, CountsCommand, SetPasswordCommand,
                             MigrateCommand, QuestionsCommand>;

// The database a maintainer command works on: --database, or the data directory's.
template <typename Command>
StorageLocation storageOf(const Command& cmd) {
    return cmd.database ? *cmd.database : sqliteLocation(cmd.dataDir);
}

// The arguments after the program name. `--config FILE` reads `key = value`
// lines first, each key an option's name without its dashes; the command
// line wins over the file. Throws UsageError with a one-line reason; what is
// taken but looks like a mistake (a key the file gives twice) is added to
// `warnings`, one line each, when given.
Command parseCommandLine(const std::vector<std::string>& args,
                         std::vector<std::string>* warnings = nullptr);

std::string usageText();

}  // namespace velora::quiz_server
