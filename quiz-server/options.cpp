#include "quiz-server/options.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "quiz-server/client_address.h"
#include "quiz-server/text_checks.h"

namespace velora::quiz_server {
namespace {

class Args {
  public:
    explicit Args(const std::vector<std::string>& args) : args_(args) {}

    bool done() const { return next_ >= args_.size(); }
    const std::string& take() { return args_[next_++]; }

    const std::string& valueOf(const std::string& option) {
        if (done()) {
            throw UsageError(option + " needs a value");
        }
        return take();
    }

    int numberOf(const std::string& option, int min, int max) {
        const std::string& text = valueOf(option);
        const auto value = parseDigits(text, 9);
        if (!value || *value < min || *value > max) {
            throw UsageError(option + " takes a whole number from " + std::to_string(min) + " to " +
                             std::to_string(max));
        }
        return static_cast<int>(*value);
    }

    bool switchOf(const std::string& option) {
        const std::string& text = valueOf(option);
        if (text != "on" && text != "off") {
            throw UsageError(option + " takes on or off");
        }
        return text == "on";
    }

  private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

constexpr int kDefaultStorageThreads = 64;

// The cores this process may run on (taskset, cgroups), not all the machine has.
int allowedCores() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return static_cast<int>(std::thread::hardware_concurrency());
    }
    return CPU_COUNT(&cpus);
}

void requireDataDir(const std::filesystem::path& dir) {
    if (dir.empty()) {
        throw UsageError("--data DIR is required");
    }
}

StorageLocation storageLocationOf(const std::string& option, const std::string& text) {
    const auto location = parseStorageLocation(text);
    if (!location) {
        throw UsageError(option + " takes postgresql://... or sqlite:DIR");
    }
    return *location;
}

ServeCommand parseServe(Args& args) {
    ServeCommand cmd;
    // Most of them wait: a write waits for the commit it shares with the
    // writes beside it, so the more that can wait, the more share a flush.
    cmd.config.threads = kDefaultStorageThreads;
    cmd.config.ioThreads = std::clamp(allowedCores(), 1, 4);
    std::optional<std::filesystem::path> cert;
    std::optional<std::filesystem::path> key;
    std::optional<std::size_t> databaseConnections;
    while (!args.done()) {
        const std::string option = args.take();
        auto& routes = cmd.config.routes;
        auto& limits = cmd.config.limits;
        if (option == "--data") {
            cmd.dataDir = args.valueOf(option);
        } else if (option == "--bind") {
            cmd.config.host = args.valueOf(option);
        } else if (option == "--port") {
            cmd.config.port = args.numberOf(option, 0, 65535);
        } else if (option == "--port-file") {
            cmd.portFile = args.valueOf(option);
        } else if (option == "--base-path") {
            cmd.config.basePath = normaliseBasePath(args.valueOf(option));
        } else if (option == "--tls") {
            cmd.dataDirTls = true;
        } else if (option == "--cert") {
            cert = args.valueOf(option);
        } else if (option == "--key") {
            key = args.valueOf(option);
        } else if (option == "--threads") {
            cmd.config.threads = args.numberOf(option, 1, 1024);
        } else if (option == "--io-threads") {
            cmd.config.ioThreads = args.numberOf(option, 1, 64);
        } else if (option == "--max-request-bytes") {
            limits.maxTargetBytes = static_cast<std::size_t>(args.numberOf(option, 256, 8192));
        } else if (option == "--max-header-bytes") {
            limits.maxHeaderBytes = static_cast<std::size_t>(args.numberOf(option, 1024, 1 << 20));
        } else if (option == "--max-headers") {
            limits.maxHeaderCount = static_cast<std::size_t>(args.numberOf(option, 1, 1000));
        } else if (option == "--request-timeout") {
            limits.requestTimeout = std::chrono::seconds(args.numberOf(option, 1, 600));
        } else if (option == "--idle-timeout") {
            limits.idleTimeout = std::chrono::seconds(args.numberOf(option, 1, 3600));
        } else if (option == "--max-connections") {
            limits.maxConnections = static_cast<std::size_t>(args.numberOf(option, 1, 1000000));
        } else if (option == "--max-connections-per-address") {
            limits.maxConnectionsPerAddress =
                static_cast<std::size_t>(args.numberOf(option, 1, 1000000));
        } else if (option == "--shutdown-grace") {
            limits.shutdownGrace = std::chrono::seconds(args.numberOf(option, 0, 60));
        } else if (option == "--one-vote-per-address") {
            routes.oneVotePerAddress = args.switchOf(option);
        } else if (option == "--board-length") {
            routes.boardLength = args.numberOf(option, 1, 100000);
        } else if (option == "--approve-votes") {
            routes.thresholds.approve = args.numberOf(option, 1, 1000000);
        } else if (option == "--reject-votes") {
            routes.thresholds.reject = args.numberOf(option, 1, 1000000);
        } else if (option == "--rate-score") {
            routes.rates.scorePerMinute = args.numberOf(option, 0, 1000000);
        } else if (option == "--rate-suggest") {
            routes.rates.suggestPerMinute = args.numberOf(option, 0, 1000000);
        } else if (option == "--rate-vote") {
            routes.rates.votePerMinute = args.numberOf(option, 0, 1000000);
        } else if (option == "--database") {
            cmd.database = storageLocationOf(option, args.valueOf(option));
        } else if (option == "--database-connections") {
            databaseConnections = static_cast<std::size_t>(args.numberOf(option, 1, 1000));
        } else if (option == "--trusted-proxy") {
            const auto address = normalisedAddress(args.valueOf(option));
            if (!address) {
                throw UsageError("--trusted-proxy takes an IPv4 or IPv6 address");
            }
            cmd.config.trustedProxies.push_back(*address);
        } else if (option == "--access-log") {
            cmd.accessLog = args.valueOf(option);
            if (cmd.accessLog.empty()) {
                throw UsageError("--access-log needs a file, - or off");
            }
        } else {
            throw UsageError("unknown option for serve: " + option);
        }
    }
    requireDataDir(cmd.dataDir);
    if (databaseConnections) {
        if (!cmd.database || cmd.database->kind != StorageLocation::Kind::Postgres) {
            throw UsageError("--database-connections goes with --database postgresql://...");
        }
        cmd.database->postgresConnections = *databaseConnections;
    }
    // The header cap counts the request line too: a target at its own cap must
    // leave room for the usual headers.
    if (cmd.config.limits.maxHeaderBytes < cmd.config.limits.maxTargetBytes + 1024) {
        throw UsageError("--max-header-bytes must exceed --max-request-bytes by 1024 or more");
    }
    if (cert.has_value() != key.has_value()) {
        throw UsageError("--cert and --key go together");
    }
    if (cert && cmd.dataDirTls) {
        throw UsageError("--tls uses the data directory's certificate; drop --cert and --key");
    }
    if (cert) {
        cmd.config.tls = TlsFiles{*cert, *key};
    }
    return cmd;
}

template <typename Command>
Command parseMaintenance(Args& args, std::string* positional) {
    Command cmd;
    while (!args.done()) {
        const std::string option = args.take();
        if (option == "--data") {
            cmd.dataDir = args.valueOf(option);
            continue;
        }
        if (option == "--database") {
            cmd.database = storageLocationOf(option, args.valueOf(option));
            continue;
        }
        if constexpr (requires { cmd.app; }) {
            if (option == "--app") {
                cmd.app = args.valueOf(option);
                if (!isValidAppName(cmd.app)) {
                    throw UsageError("--app takes 1 to 32 of A-Z a-z 0-9 _ -");
                }
                continue;
            }
        }
        if (positional && positional->empty() && !option.starts_with("--")) {
            *positional = option;
        } else {
            throw UsageError("unexpected argument: " + option);
        }
    }
    if (!cmd.database) {
        requireDataDir(cmd.dataDir);
    }
    return cmd;
}

MigrateCommand parseMigrate(Args& args) {
    std::optional<StorageLocation> from;
    std::optional<StorageLocation> to;
    while (!args.done()) {
        const std::string option = args.take();
        if (option == "--from") {
            from = storageLocationOf(option, args.valueOf(option));
        } else if (option == "--to") {
            to = storageLocationOf(option, args.valueOf(option));
        } else {
            throw UsageError("unexpected argument: " + option);
        }
    }
    if (!from || from->kind != StorageLocation::Kind::Sqlite) {
        throw UsageError("migrate needs --from sqlite:DIR");
    }
    if (!to || to->kind != StorageLocation::Kind::Postgres) {
        throw UsageError("migrate needs --to postgresql://...");
    }
    return MigrateCommand{*from, *to};
}

}  // namespace

Command parseCommandLine(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        return HelpCommand{};
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    Args in(rest);
    const std::string& verb = args[0];
    if (verb == "init") {
        if (rest.size() != 1) {
            throw UsageError("init takes one data directory");
        }
        return InitCommand{rest[0]};
    }
    if (verb == "serve") {
        return parseServe(in);
    }
    if (verb == "export-approved") {
        return parseMaintenance<ExportCommand>(in, nullptr);
    }
    if (verb == "hide-name") {
        std::string name;
        auto cmd = parseMaintenance<HideNameCommand>(in, &name);
        if (name.empty()) {
            throw UsageError("hide-name needs the name to hide");
        }
        cmd.name = name;
        return cmd;
    }
    if (verb == "counts") {
        return parseMaintenance<CountsCommand>(in, nullptr);
    }
    if (verb == "migrate") {
        return parseMigrate(in);
    }
    throw UsageError("unknown command: " + verb);
}

std::string usageText() {
    return R"(usage:
  quiz-server init DIR
      Create a data directory: database, signing key, self-signed certificate.
  quiz-server serve --data DIR [options]
      --bind HOST            address to listen on (default 127.0.0.1)
      --port N               port, 0 for any free one (default 8080)
      --port-file FILE       write the bound port to FILE once listening
      --base-path PATH       directory of the scripts (default /dorvak/)
      --tls                  HTTPS with the certificate made by init
      --cert FILE --key FILE HTTPS with another certificate
      --threads N            storage threads (default 64)
      --io-threads N         threads serving the sockets (default: cores, 1 to 4)
      --board-length N       entries on the board (default 100)
      --approve-votes N      approvals that accept a suggestion (default 3)
      --reject-votes N       wrong/already-asked votes that reject it (default 3)
      --one-vote-per-address on|off
                             count one approval or rejection per address and
                             suggestion (default on)
      --rate-score N         addscore.php requests a minute per address (default 30)
      --rate-suggest N       oner.php requests a minute per address (default 10)
      --rate-vote N          votes a minute per address (default 60); 0 is no limit
      --max-request-bytes N  longest request path and query (default 8000)
      --max-header-bytes N   request line and headers together (default 16384)
      --max-headers N        header lines in a request (default 100)
      --request-timeout S    seconds to send a whole request or take a reply (default 10)
      --idle-timeout S       seconds a kept-alive connection may wait (default 5)
      --max-connections N    open connections in all (default 4096)
      --max-connections-per-address N  (default 64)
      --shutdown-grace S     seconds answers in progress get at SIGTERM (default 2)
      --access-log FILE|-|off  (default DIR/access.log)
      --database URL         postgresql://... shared by several servers, or
                             sqlite:DIR (default: the data directory's file)
      --database-connections N  PostgreSQL connections kept at most (default 16)
      --trusted-proxy ADDR   take the client's address from X-Forwarded-For
                             when the connection comes from ADDR (repeatable)
  quiz-server export-approved --data DIR|--database URL [--app NAME]
  quiz-server hide-name --data DIR|--database URL [--app NAME] NAME
  quiz-server counts --data DIR|--database URL
  quiz-server migrate --from sqlite:DIR --to postgresql://...
      Copy every row into an empty PostgreSQL database and compare the counts.
)";
}

}  // namespace velora::quiz_server
