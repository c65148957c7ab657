#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quiz-server/commands/init_command.h"
#include "quiz-server/commands/migrate_command.h"
#include "quiz-server/commands/password_command.h"
#include "quiz-server/commands/questions_command.h"
#include "quiz-server/http/engine/connection_cost.h"
#include "quiz-server/log/access_log.h"
#include "quiz-server/options.h"
#include "quiz-server/quiz_server.h"
#include "quiz-server/serve_signals.h"
#include "quiz-server/storage/data_dir.h"
#include "quiz-server/storage/maintainer_reports.h"
#include "quiz-server/storage_location.h"

namespace qs = velora::quiz_server;

namespace {

// Written under a temporary name and renamed, so a script polling for the file
// never reads half a number.
void writePortFile(const std::filesystem::path& file, int port) {
    // The temporary name sits in the same directory as the target, so the rename stays on one
    // filesystem and replaces an older file in one step: "port" is first written as "port.tmp".
    const auto temporary = std::filesystem::path(file.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port << '\n';
        // An open or write that failed shows up here, before the rename. Left to the destructor,
        // the error would be lost and an empty file could take the final name.
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, file);
}

// Each connection is a descriptor, and the usual soft limit of 1024 would
// refuse clients long before the connection limit does. Raised as far as
// `connections` need, up to the hard limit (a unit's LimitNOFILE); returns
// the soft limit then.
std::size_t raiseDescriptorLimit(std::size_t connections) {
    const rlim_t wanted = static_cast<rlim_t>(connections + qs::kOwnDescriptors);
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return connections + qs::kOwnDescriptors;
    }
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

// Unless --max-connections says, as many as memory holds at their worst and
// the descriptors allow.
void limitConnections(const qs::ServeCommand& cmd, qs::ServerConfig& config) {
    if (cmd.maxConnectionsGiven) {
        if (raiseDescriptorLimit(config.limits.maxConnections) <
            config.limits.maxConnections + qs::kOwnDescriptors) {
            std::fprintf(stderr,
                         "quiz-server: warning: fewer file descriptors allowed than "
                         "--max-connections needs\n");
        }
        return;
    }
    const bool tls = config.tls.has_value();
    const int boardLength = config.routes.boardLength;
    const std::size_t descriptors = raiseDescriptorLimit(
        qs::defaultMaxConnections(config.limits, tls, boardLength, SIZE_MAX / 2));
    config.limits.maxConnections =
        qs::defaultMaxConnections(config.limits, tls, boardLength, descriptors);
}

// Null means no access log, so users of the result must test it. "-" logs to stderr, an empty
// setting picks the data directory's own log, and other text is taken as a path.
std::unique_ptr<qs::AccessLog> openAccessLog(const qs::ServeCommand& cmd, const qs::DataDir& dir) {
    if (cmd.accessLog == "off") {
        return nullptr;
    }
    if (cmd.accessLog == "-") {
        return std::make_unique<qs::AccessLog>(stderr, cmd.accessLogFormat);
    }
    return std::make_unique<qs::AccessLog>(
        cmd.accessLog.empty() ? dir.accessLog() : std::filesystem::path(cmd.accessLog),
        cmd.accessLogFormat);
}

// Anything but SIGINT is reported as SIGTERM, so handling a further stop signal needs a case here.
const char* signalName(int signal) {
    return signal == SIGINT ? "SIGINT" : "SIGTERM";
}

int serve(const qs::ServeCommand& cmd) {
    // Before any thread starts, so only the watching thread receives them.
    qs::ServeSignals::blockInThisThread();
    const qs::DataDir dir{cmd.dataDir};
    std::string key = qs::readSigningKey(dir);
    qs::ServerConfig config = cmd.config;
    if (cmd.dataDirTls) {
        config.tls = qs::TlsFiles{dir.tlsCertificate(), dir.tlsPrivateKey()};
    }
    if (config.tls) {
        qs::warnIfReadableByOthers(config.tls->privateKey);
    }
    config.maintainerPasswordFile = dir.maintainerPassword();
    limitConnections(cmd, config);
    std::string webNote;
    config.site = qs::loadWebSite(cmd.web, dir, key, config.basePath, webNote);
    if (!webNote.empty()) {
        std::fprintf(stderr, "quiz-server: warning: %s\n", webNote.c_str());
    }
    const auto storage = qs::openStorage(qs::storageOf(cmd));
    if (const auto shared = storage->shareSigningKey(key); shared && *shared != key) {
        std::fprintf(stderr,
                     "quiz-server: warning: %s is not the signing key the database's other "
                     "instances share, so a score one accepts the others refuse; make this "
                     "instance's data directory with `init --join`\n",
                     dir.signingKey().c_str());
    }
    const auto log = openAccessLog(cmd, dir);
    qs::QuizServer server(config, *storage, std::move(key), log.get());
    const int port = server.bind();
    if (cmd.portFile) {
        writePortFile(*cmd.portFile, port);
    }
    std::printf("quiz-server listening on %s\n", server.url().c_str());
    std::fflush(stdout);

    bool ok = false;
    {
        const qs::ServeSignals signals(
            [&] {
                if (log) {
                    log->reopen();
                }
            },
            [&](int signal) {
                std::fprintf(stderr, "quiz-server: stopping on %s\n", signalName(signal));
                server.stop();
            });
        ok = server.run();
    }
    return ok ? 0 : 1;
}

void hideName(const qs::HideNameCommand& cmd) {
    const auto storage = qs::openStorage(qs::storageOf(cmd));
    // False means the name was hidden before. Repeating the command is not an error and still
    // exits with 0.
    const bool added = storage->hideName(cmd.app, cmd.name);
    std::puts(added ? "hidden" : "already hidden");
    // Hidden all the same, so a name that has not played yet never shows.
    if (!storage->hasScore(cmd.app, cmd.name)) {
        std::puts("note: the name has no score yet");
    }
}

void unhideName(const qs::UnhideNameCommand& cmd) {
    const auto storage = qs::openStorage(qs::storageOf(cmd));
    std::puts(storage->unhideName(cmd.app, cmd.name) ? "shown again" : "was not hidden");
}

int run(const qs::Command& command) {
    if (std::holds_alternative<qs::HelpCommand>(command)) {
        std::fputs(qs::usageText().c_str(), stdout);
        return 0;
    }
    if (std::holds_alternative<qs::VersionCommand>(command)) {
        std::printf("quiz-server %s\n", VELORA_VERSION);
        return 0;
    }
    if (const auto* init = std::get_if<qs::InitCommand>(&command)) {
        if (init->ifNeeded && qs::isInitialised(init->dataDir)) {
            return 0;
        }
        if (init->join) {
            qs::initDataDir(init->dataDir, init->tlsNames, qs::sharedSigningKey(*init->join));
            std::printf("initialised %s with the shared signing key\n", init->dataDir.c_str());
        } else {
            qs::initDataDir(init->dataDir, init->tlsNames);
            std::printf("initialised %s\n", init->dataDir.c_str());
        }
        return 0;
    }
    if (const auto* cmd = std::get_if<qs::ServeCommand>(&command)) {
        return serve(*cmd);
    }
    if (const auto* cmd = std::get_if<qs::ExportCommand>(&command)) {
        const auto storage = qs::openStorage(qs::storageOf(*cmd));
        std::fputs(qs::exportApproved(*storage, cmd->app).c_str(), stdout);
        return 0;
    }
    if (const auto* cmd = std::get_if<qs::HideNameCommand>(&command)) {
        hideName(*cmd);
        return 0;
    }
    if (const auto* cmd = std::get_if<qs::UnhideNameCommand>(&command)) {
        unhideName(*cmd);
        return 0;
    }
    if (const auto* cmd = std::get_if<qs::SetPasswordCommand>(&command)) {
        return qs::setPassword(qs::DataDir{cmd->dataDir});
    }
    if (const auto* cmd = std::get_if<qs::MigrateCommand>(&command)) {
        std::fputs(
            qs::migrateSqliteToPostgres(cmd->from.sqliteFile, cmd->to.postgresUrl, cmd->skipInvalid)
                .c_str(),
            stdout);
        std::puts("copied; every count matches");
        return 0;
    }
    if (const auto* cmd = std::get_if<qs::QuestionsCommand>(&command)) {
        const auto storage = qs::openStorage(qs::storageOf(*cmd));
        std::fputs(
            qs::runQuestionsCommand(*storage, cmd->app, cmd->action, cmd->id, cmd->edits).c_str(),
            stdout);
        return 0;
    }
    const auto& counts = std::get<qs::CountsCommand>(command);
    const auto storage = qs::openStorage(qs::storageOf(counts));
    std::fputs(qs::formatCounts(*storage).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);

    try {
        std::vector<std::string> warnings;
        const qs::Command command = qs::parseCommandLine({argv + 1, argv + argc}, &warnings);
        for (const std::string& warning : warnings) {
            std::fprintf(stderr, "quiz-server: warning: %s\n", warning.c_str());
        }
        return run(command);
    } catch (const qs::UsageError& e) {
        // The whole usage would bury the one line that says what is wrong.
        std::fprintf(stderr, "quiz-server: %s\nTry 'quiz-server --help' for the options.\n",
                     e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quiz-server: %s\n", e.what());
        return 1;
    }
}
