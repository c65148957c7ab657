#include "quiz-server/options.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <span>
#include <thread>

#include "protocol/limits.h"
#include "quiz-server/commands/self_signed_cert.h"
#include "quiz-server/config_file.h"
#include "quiz-server/http/engine/client_address.h"
#include "quiz-server/routes/text_checks.h"
#include "text/file_text.h"

namespace velora::quiz_server {
namespace {

enum class Verb {
    Init,
    Serve,
    Export,
    HideName,
    UnhideName,
    Counts,
    SetPassword,
    Migrate,
    Questions
};

// The commands an option belongs to, as a set of verbs.
using Verbs = unsigned;
constexpr Verbs verb(Verb v) {
    return 1u << static_cast<unsigned>(v);
}
constexpr Verbs kServe = verb(Verb::Serve);
constexpr Verbs kNamedApp =
    verb(Verb::Export) | verb(Verb::HideName) | verb(Verb::UnhideName) | verb(Verb::Questions);
constexpr Verbs kStorageVerbs = kServe | kNamedApp | verb(Verb::Counts);
// The migration names both its databases itself.
constexpr Verbs kDataDirVerbs = ~verb(Verb::Migrate);
constexpr Verbs kMigrate = verb(Verb::Migrate);

// The kind decides how apply checks the text, whether the parser takes the next argument as the
// value, and whether the help shows a value name.
enum class Kind {
    Flag,    // no value on the command line; on or off in the file
    Switch,  // on or off
    Number,  // a whole number from min to max
    Text,    // any text but an empty one
    List,    // a text that each use adds to; the command line's replace the file's
};

// apply always fills text, but number only for a Number and on only for a Flag or Switch, so a
// setter must read the member that fits its row's kind.
struct Value {
    std::string text;
    long long number = 0;
    bool on = false;
};

// Thrown by a row's setter; the caller says where the value came from.
struct BadValue {
    // Goes straight after the option's name in the message, so it starts with a verb: "--app" and
    // "takes 1 to 32 ..." make one sentence.
    std::string reason;
};

// One option: `--name` on the command line, `name = value` in the file.
struct Row {
    // Without dashes, and unique in the table, since findRow stops at the first match.
    std::string_view name;
    Kind kind;
    std::string_view valueName;
    // Both ends are allowed. Only a Number reads them; the other rows put 0, 0 here to reach the
    // members after them.
    long long min = 0;
    long long max = 0;
    Verbs verbs = kServe;
    std::string_view help;
    // A plain function pointer, so a row's lambda cannot capture anything: all it changes must be
    // reachable from the Settings.
    void (*set)(Settings&, const Value&);
    // Empties a List before the command line's first value.
    void (*clear)(Settings&) = nullptr;
};

// The conversion to milliseconds is exact: 10 becomes 10000 ms.
std::chrono::milliseconds seconds(const Value& v) {
    return std::chrono::seconds(v.number);
}

// The cast cannot meet a negative number, because each row that uses it has a min of 1 or more.
std::size_t count(const Value& v) {
    return static_cast<std::size_t>(v.number);
}

// Fits an int because apply has already held the number to the row's max, which is at most 1000000
// in the rows that use this.
int number(const Value& v) {
    return static_cast<int>(v.number);
}

// Accepts both kinds of database; a command that needs a particular kind checks that itself, as
// checkedMigrate does.
StorageLocation location(const Value& v) {
    const auto parsed = parseStorageLocation(v.text);
    if (!parsed) {
        throw BadValue{"takes postgresql://... or sqlite:DIR"};
    }
    return *parsed;
}

// Most of them wait: a write waits for the commit it shares with the writes
// beside it, so the more that can wait, the more share a flush.
constexpr int kDefaultStorageThreads = 64;

const Row kRows[] = {
    {"data", Kind::Text, "DIR", 0, 0, kDataDirVerbs, "data directory made by init",
     [](Settings& s, const Value& v) { s.dataDir = v.text; }},
    {"bind", Kind::Text, "HOST", 0, 0, kServe, "address to listen on (default 127.0.0.1)",
     [](Settings& s, const Value& v) { s.config.host = v.text; }},
    {"port", Kind::Number, "N", 0, 65535, kServe, "port, 0 for any free one (default 8080)",
     [](Settings& s, const Value& v) { s.config.port = number(v); }},
    {"port-file", Kind::Text, "FILE", 0, 0, kServe, "write the bound port to FILE once listening",
     [](Settings& s, const Value& v) { s.portFile = v.text; }},
    {"base-path", Kind::Text, "PATH", 0, 0, kServe, "directory of the scripts (default /dorvak/)",
     [](Settings& s, const Value& v) { s.config.basePath = normaliseBasePath(v.text); }},
    {"tls", Kind::Flag, "", 0, 0, kServe, "HTTPS with the certificate made by init",
     [](Settings& s, const Value& v) { s.dataDirTls = v.on; }},
    {"cert", Kind::Text, "FILE", 0, 0, kServe, "HTTPS with this certificate chain (with --key)",
     [](Settings& s, const Value& v) { s.certificate = v.text; }},
    {"key", Kind::Text, "FILE", 0, 0, kServe, "the private key of --cert",
     [](Settings& s, const Value& v) { s.privateKey = v.text; }},
    {"threads", Kind::Number, "N", 1, 1024, kServe, "storage threads (default 64)",
     [](Settings& s, const Value& v) { s.config.threads = number(v); }},
    {"io-threads", Kind::Number, "N", 1, 64, kServe,
     "threads serving the sockets (default: cores, 1 to 4)",
     [](Settings& s, const Value& v) { s.config.ioThreads = number(v); }},
    {"board-length", Kind::Number, "N", 1, protocol::kMaxBoardLength, kServe,
     "entries on the board (default 100)",
     [](Settings& s, const Value& v) { s.config.routes.boardLength = number(v); }},
    {"approve-votes", Kind::Number, "N", 1, 1000000, kServe,
     "approvals that accept a suggestion (default 3)",
     [](Settings& s, const Value& v) { s.config.routes.thresholds.approve = number(v); }},
    {"reject-votes", Kind::Number, "N", 1, 1000000, kServe,
     "wrong/already-asked votes that reject it (default 3)",
     [](Settings& s, const Value& v) { s.config.routes.thresholds.reject = number(v); }},
    {"one-vote-per-address", Kind::Switch, "on|off", 0, 0, kServe,
     "one approval or rejection per address counts (default on)",
     [](Settings& s, const Value& v) { s.config.routes.oneVotePerAddress = v.on; }},
    {"rate-score", Kind::Number, "N", 0, 1000000, kServe,
     "addscore.php requests a minute per address (default 30)",
     [](Settings& s, const Value& v) { s.config.routes.rates.scorePerMinute = number(v); }},
    {"rate-suggest", Kind::Number, "N", 0, 1000000, kServe,
     "oner.php requests a minute per address (default 10)",
     [](Settings& s, const Value& v) { s.config.routes.rates.suggestPerMinute = number(v); }},
    {"rate-vote", Kind::Number, "N", 0, 1000000, kServe,
     "votes a minute per address (default 60); 0 is no limit",
     [](Settings& s, const Value& v) { s.config.routes.rates.votePerMinute = number(v); }},
    {"rate-report", Kind::Number, "N", 0, 1000000, kServe,
     "report.php requests a minute per address (default 10)",
     [](Settings& s, const Value& v) { s.config.routes.rates.reportPerMinute = number(v); }},
    {"rate-stats", Kind::Number, "N", 0, 1000000, kServe,
     "stats.php requests a minute per address (default 6)",
     [](Settings& s, const Value& v) { s.config.routes.rates.statsPerMinute = number(v); }},
    {"reports-to-review", Kind::Number, "N", 1, 1000000, kServe,
     "addresses whose reports send a published question back to review (default 3)",
     [](Settings& s, const Value& v) { s.config.routes.reportsToReview = number(v); }},
    {"max-request-bytes", Kind::Number, "N", 256, 8192, kServe,
     "longest request path and query (default 8000)",
     [](Settings& s, const Value& v) { s.config.limits.maxTargetBytes = count(v); }},
    {"max-header-bytes", Kind::Number, "N", 1024, 1 << 20, kServe,
     "request line and headers together (default 16384)",
     [](Settings& s, const Value& v) { s.config.limits.maxHeaderBytes = count(v); }},
    {"max-headers", Kind::Number, "N", 1, 1000, kServe, "header lines in a request (default 100)",
     [](Settings& s, const Value& v) { s.config.limits.maxHeaderCount = count(v); }},
    {"request-timeout", Kind::Number, "S", 1, 600, kServe,
     "seconds to send a whole request or take a reply (default 10)",
     [](Settings& s, const Value& v) { s.config.limits.requestTimeout = seconds(v); }},
    {"idle-timeout", Kind::Number, "S", 1, 3600, kServe,
     "seconds a kept-alive connection may wait (default 5)",
     [](Settings& s, const Value& v) { s.config.limits.idleTimeout = seconds(v); }},
    {"max-connections", Kind::Number, "N", 1, 1000000, kServe,
     "open connections in all (default: what memory and descriptors allow)",
     [](Settings& s, const Value& v) {
         s.config.limits.maxConnections = count(v);
         s.maxConnectionsGiven = true;
     }},
    {"max-connections-per-address", Kind::Number, "N", 1, 1000000, kServe,
     "open connections from one address (default 64)",
     [](Settings& s, const Value& v) { s.config.limits.maxConnectionsPerAddress = count(v); }},
    {"ipv6-prefix", Kind::Number, "N", 1, 128, kServe,
     "bits of an IPv6 address that name one client (default 64)",
     [](Settings& s, const Value& v) {
         s.config.limits.ipv6PrefixBits = static_cast<int>(v.number);
     }},
    {"shutdown-grace", Kind::Number, "S", 0, 60, kServe,
     "seconds answers in progress get at SIGTERM (default 2)",
     [](Settings& s, const Value& v) { s.config.limits.shutdownGrace = seconds(v); }},
    {"access-log", Kind::Text, "FILE|-|off", 0, 0, kServe,
     "access log, - for stderr (default DIR/access.log)",
     [](Settings& s, const Value& v) { s.accessLog = v.text; }},
    {"access-log-format", Kind::Text, "simple|combined", 0, 0, kServe,
     "the lines of the access log (default simple)",
     [](Settings& s, const Value& v) {
         if (v.text == "simple") {
             s.accessLogFormat = AccessLogFormat::Simple;
         } else if (v.text == "combined") {
             s.accessLogFormat = AccessLogFormat::Combined;
         } else {
             throw BadValue{"takes simple or combined"};
         }
     }},
    {"web", Kind::Text, "DIR|off", 0, 0, kServe,
     "the game's web page (default: the installed one, if any)",
     [](Settings& s, const Value& v) {
         s.web.off = v.text == "off";
         s.web.folder = s.web.off ? std::nullopt : std::optional<std::filesystem::path>(v.text);
     }},
    {"web-path", Kind::Text, "PATH", 0, 0, kServe, "where the page is served (default /play/)",
     [](Settings& s, const Value& v) { s.web.path = normaliseBasePath(v.text); }},
    {"app", Kind::Text, "NAME", 0, 0, kNamedApp, "the game's namespace (default velora)",
     [](Settings& s, const Value& v) {
         if (!isValidAppName(v.text)) {
             throw BadValue{"takes 1 to 32 of A-Z a-z 0-9 _ -"};
         }
         s.app = v.text;
     }},
    {"if-needed", Kind::Flag, "", 0, 0, verb(Verb::Init),
     "leave a data directory that has its key as it is",
     [](Settings& s, const Value& v) { s.initIfNeeded = v.on; }},
    {"join", Kind::Text, "URL", 0, 0, verb(Verb::Init),
     "postgresql://... shared by the instances this one joins: takes their signing key",
     [](Settings& s, const Value& v) {
         if (location(v).kind != StorageLocation::Kind::Postgres) {
             throw BadValue{"takes postgresql://..."};
         }
         s.joinUrl = v.text;
     }},
    {"tls-name", Kind::List, "NAME", 0, 0, verb(Verb::Init),
     "a name or address of this host for the certificate (repeatable)",
     [](Settings& s, const Value& v) {
         if (!tlsSubjectName(v.text)) {
             throw BadValue{"takes a host name or an IP address"};
         }
         s.tlsNames.push_back(v.text);
     },
     [](Settings& s) { s.tlsNames.clear(); }},
    {"database", Kind::Text, "URL", 0, 0, kStorageVerbs,
     "postgresql://... shared by servers, or sqlite:DIR (default DIR's)",
     [](Settings& s, const Value& v) { s.database = location(v); }},
    {"database-connections", Kind::Number, "N", 1, 1000, kServe,
     "PostgreSQL connections kept at most (default 16)",
     [](Settings& s, const Value& v) { s.databaseConnections = count(v); }},
    {"database-listen", Kind::Text, "URL", 0, 0, kServe,
     "the same database without a pooler, for the board notifications",
     [](Settings& s, const Value& v) {
         const auto parsed = location(v);
         if (parsed.kind != StorageLocation::Kind::Postgres) {
             throw BadValue{"takes postgresql://..."};
         }
         s.databaseListen = parsed.postgresUrl;
     }},
    {"trusted-proxy", Kind::List, "ADDR", 0, 0, kServe,
     "X-Forwarded-For names the client when ADDR connects (repeatable)",
     [](Settings& s, const Value& v) {
         const auto address = normalisedAddress(v.text);
         if (!address) {
             throw BadValue{"takes an IPv4 or IPv6 address"};
         }
         s.config.trustedProxies.push_back(*address);
     },
     [](Settings& s) { s.config.trustedProxies.clear(); }},
    {"from", Kind::Text, "sqlite:DIR", 0, 0, kMigrate, "the SQLite database to copy",
     [](Settings& s, const Value& v) { s.migrateFrom = location(v); }},
    {"to", Kind::Text, "URL", 0, 0, kMigrate, "the empty PostgreSQL database to copy into",
     [](Settings& s, const Value& v) { s.migrateTo = location(v); }},
    {"skip-invalid", Kind::Flag, "", 0, 0, kMigrate,
     "leave out and list the rows the server would never write",
     [](Settings& s, const Value& v) { s.migrateSkipInvalid = v.on; }},
};

// Returns null for an unknown name and leaves the message to the caller, which knows where the
// name was written.
const Row* findRow(std::string_view name) {
    for (const Row& row : kRows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

std::string rangeText(const Row& row) {
    return "takes a whole number from " + std::to_string(row.min) + " to " +
           std::to_string(row.max);
}

// Reads `text` as the row's value and sets it; `where` names the option as
// the user wrote it, for the message.
void apply(const Row& row, const std::string& text, const std::string& where, Settings& settings) {
    // Only text is set here; number stays 0 and on stays false unless the kind's case below fills
    // them.
    Value value{text};
    switch (row.kind) {
        case Kind::Flag:
        case Kind::Switch:
            // The parser passes "on" itself for a Flag on the command line, so for a Flag this can
            // fail only on a value from the file.
            if (text != "on" && text != "off") {
                throw UsageError(where + " takes on or off");
            }
            value.on = text == "on";
            break;
        case Kind::Number: {
            const auto parsed = parseDigits(text, 9);
            // For --port, 0 and 65535 are within the range and 65536 is refused with the range in
            // the message.
            if (!parsed || *parsed < row.min || *parsed > row.max) {
                throw UsageError(where + " " + rangeText(row));
            }
            value.number = *parsed;
            break;
        }
        case Kind::Text:
        case Kind::List:
            // Refusing an empty text here lets later code read an empty dataDir or accessLog as
            // "not given".
            if (text.empty()) {
                throw UsageError(where + " needs a value");
            }
            break;
    }
    try {
        row.set(settings, value);
    } catch (const BadValue& bad) {
        // Adds the place to the setter's reason, which is why setters throw BadValue and not
        // UsageError.
        throw UsageError(where + " " + bad.reason);
    }
}

// Keys that belong to other commands are passed over: one file serves them all.
// A key given twice is taken from its last line, with a warning naming both,
// since the earlier line is then silently dead.
void applyConfigFile(const std::filesystem::path& file, Verb command, Settings& settings,
                     std::vector<std::string>& warnings) {
    const auto text = text::readFileText(file);
    if (!text) {
        throw UsageError("cannot read the configuration file " + file.string());
    }
    const auto parsed = parseConfigText(*text);
    if (const auto* error = std::get_if<ConfigError>(&parsed)) {
        throw UsageError(file.string() + ":" + std::to_string(error->line) + ": " + error->reason);
    }
    std::map<std::string_view, int> firstLines;
    for (const ConfigEntry& entry : std::get<std::vector<ConfigEntry>>(parsed)) {
        const std::string place = file.string() + ":" + std::to_string(entry.line) + ": ";
        const Row* row = findRow(entry.key);
        if (!row) {
            throw UsageError(place + entry.key + " is not an option");
        }
        const auto [first, isFirst] = firstLines.emplace(row->name, entry.line);
        if (!isFirst && row->kind != Kind::List) {
            warnings.push_back(place + entry.key + " is given again (first on line " +
                               std::to_string(first->second) + "); this line's value is used");
        }
        if ((row->verbs & verb(command)) != 0) {
            apply(*row, entry.value, place + entry.key, settings);
        }
    }
}

// The cores this process may run on (taskset, cgroups), not all the machine has.
int allowedCores() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // Process id 0 means the caller. The call can fail, for instance when the machine has more
    // processors than cpu_set_t can hold; the fallback may then return 0 for "unknown", which
    // defaultSettings raises to 1.
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return static_cast<int>(std::thread::hardware_concurrency());
    }
    return CPU_COUNT(&cpus);
}

Settings defaultSettings() {
    Settings settings;
    settings.config.threads = kDefaultStorageThreads;
    // One core gives 1 thread, two give 2, sixteen give 4. The clamp bounds only the default;
    // --io-threads may ask for more.
    settings.config.ioThreads = std::clamp(allowedCores(), 1, 4);
    return settings;
}

// What parseArguments hands to commandFor. The names in given are views into kRows, which lives as
// long as the program, so a Parsed can be moved freely.
struct Parsed {
    Settings settings;
    // Arguments that are neither options nor their values, in order. Only a leading "--" marks an
    // option, so an unknown "-x" lands here too.
    std::vector<std::string> positional;
    bool help = false;
    // The options the command line gave, which win over the file's.
    std::vector<std::string_view> given;
};

// Tells a command-line option from one set by the file, which the Settings alone cannot show. A
// repeated option is listed twice, which does not matter here.
bool given(const Parsed& parsed, std::string_view name) {
    return std::find(parsed.given.begin(), parsed.given.end(), name) != parsed.given.end();
}

// The configuration file first, wherever --config stands, then the options in
// their order, so the command line wins.
Parsed parseArguments(Verb command, const std::string& verbName, std::span<const std::string> args,
                      std::vector<std::string>& warnings) {
    Parsed out;
    out.settings = defaultSettings();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config") {
            if (i + 1 == args.size()) {
                throw UsageError("--config needs a value");
            }
            applyConfigFile(args[i + 1], command, out.settings, warnings);
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--config") {
            ++i;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        if (!arg.starts_with("--")) {
            out.positional.push_back(arg);
            continue;
        }
        const Row* row = findRow(std::string_view(arg).substr(2));
        if (!row || (row->verbs & verb(command)) == 0) {
            throw UsageError("unknown option for " + verbName + ": " + arg);
        }
        if (row->clear && !given(out, row->name)) {
            row->clear(out.settings);
        }
        out.given.push_back(row->name);
        if (row->kind == Kind::Flag) {
            apply(*row, "on", arg, out.settings);
            continue;
        }
        if (i + 1 == args.size()) {
            throw UsageError(arg + " needs a value");
        }
        apply(*row, args[++i], arg, out.settings);
    }
    return out;
}

void requireDataDir(const Settings& settings) {
    if (settings.dataDir.empty()) {
        throw UsageError("--data DIR is required");
    }
}

// A maintainer command on another database needs no data directory.
void requireDatabase(const Settings& settings) {
    if (!settings.database) {
        requireDataDir(settings);
    }
}

MigrateCommand checkedMigrate(const Settings& settings) {
    if (!settings.migrateFrom || settings.migrateFrom->kind != StorageLocation::Kind::Sqlite) {
        throw UsageError("migrate needs --from sqlite:DIR");
    }
    if (!settings.migrateTo || settings.migrateTo->kind != StorageLocation::Kind::Postgres) {
        throw UsageError("migrate needs --to postgresql://...");
    }
    return MigrateCommand{*settings.migrateFrom, *settings.migrateTo, settings.migrateSkipInvalid};
}

ServeCommand checkedServe(Parsed parsed) {
    Settings& settings = parsed.settings;
    // The two ways to HTTPS exclude each other; the command line's way wins
    // over the file's.
    if (given(parsed, "cert") && !given(parsed, "tls")) {
        settings.dataDirTls = false;
    }
    if (given(parsed, "tls") && !given(parsed, "cert") && !given(parsed, "key")) {
        settings.certificate.reset();
        settings.privateKey.reset();
    }
    requireDataDir(settings);
    // The header cap counts the request line too: a target at its own cap must
    // leave room for the usual headers.
    if (settings.config.limits.maxHeaderBytes < settings.config.limits.maxTargetBytes + 1024) {
        throw UsageError("--max-header-bytes must exceed --max-request-bytes by 1024 or more");
    }
    if (settings.certificate.has_value() != settings.privateKey.has_value()) {
        throw UsageError("--cert and --key go together");
    }
    if (settings.certificate && settings.dataDirTls) {
        throw UsageError("--tls uses the data directory's certificate; drop --cert and --key");
    }
    if (settings.certificate) {
        settings.config.tls = TlsFiles{*settings.certificate, *settings.privateKey};
    }
    const std::string& web = settings.web.path;
    const std::string& base = settings.config.basePath;
    if (web == "/" || web.starts_with(base) || base.starts_with(web)) {
        throw UsageError("--web-path and --base-path must not hold one another");
    }
    settings.config.webPath = web;
    if (settings.databaseConnections) {
        if (!settings.database || settings.database->kind != StorageLocation::Kind::Postgres) {
            throw UsageError("--database-connections goes with --database postgresql://...");
        }
        settings.database->postgresConnections = *settings.databaseConnections;
    }
    if (settings.databaseListen) {
        if (!settings.database || settings.database->kind != StorageLocation::Kind::Postgres) {
            throw UsageError("--database-listen goes with --database postgresql://...");
        }
        settings.database->postgresListenUrl = *settings.databaseListen;
    }
    return ServeCommand{std::move(settings)};
}

// The one name a hide-name or unhide-name takes.
std::string nameArgument(const Parsed& parsed, const std::string& verbName) {
    if (parsed.positional.size() != 1) {
        throw UsageError(verbName + " needs the name, and only that");
    }
    return parsed.positional.front();
}

QuestionsCommand questionsCommand(const Settings& s, const Parsed& parsed) {
    QuestionsCommand command{s.dataDir, s.database, s.app, {}, 0, {}};
    const auto& words = parsed.positional;
    constexpr std::string_view kActions[] = {"list", "show",   "publish",
                                             "edit", "reject", "withdraw"};
    if (words.empty() ||
        std::find(std::begin(kActions), std::end(kActions), words[0]) == std::end(kActions)) {
        throw UsageError("questions needs list, show, publish, edit, reject or withdraw");
    }
    command.action = words[0];
    if (command.action == "list") {
        if (words.size() != 1) {
            throw UsageError("questions list takes nothing more");
        }
        return command;
    }
    const auto id = words.size() >= 2 ? parseInt32(words[1]) : std::nullopt;
    if (!id || *id <= 0) {
        throw UsageError("questions " + command.action + " needs the question's number");
    }
    command.id = *id;
    if (command.action != "edit") {
        if (words.size() != 2) {
            throw UsageError("questions " + command.action + " takes only the question's number");
        }
        return command;
    }
    constexpr std::string_view kFields[] = {"soru", "dogru", "y1", "y2", "y3"};
    for (std::size_t i = 2; i < words.size(); ++i) {
        const auto equals = words[i].find('=');
        const std::string field = words[i].substr(0, equals);
        if (equals == std::string::npos ||
            std::find(std::begin(kFields), std::end(kFields), field) == std::end(kFields)) {
            throw UsageError(
                "questions edit takes FIELD=TEXT, FIELD one of soru, dogru, y1, y2, y3");
        }
        command.edits.emplace_back(field, words[i].substr(equals + 1));
    }
    if (command.edits.empty()) {
        throw UsageError("questions edit needs at least one FIELD=TEXT");
    }
    return command;
}

// Names only the first stray argument, even when there are several.
void refusePositional(const Parsed& parsed) {
    if (!parsed.positional.empty()) {
        throw UsageError("unexpected argument: " + parsed.positional.front());
    }
}

struct VerbName {
    std::string_view name;
    Verb verb;
};

constexpr VerbName kVerbs[] = {
    {"init", Verb::Init},
    {"serve", Verb::Serve},
    {"export-approved", Verb::Export},
    {"hide-name", Verb::HideName},
    {"unhide-name", Verb::UnhideName},
    {"counts", Verb::Counts},
    {"set-password", Verb::SetPassword},
    {"migrate", Verb::Migrate},
    {"questions", Verb::Questions},
};

Command commandFor(Verb command, const std::string& verbName, Parsed parsed) {
    Settings& s = parsed.settings;
    switch (command) {
        case Verb::Init:
            // A directory named on the command line wins over the file's.
            if (parsed.positional.size() == 1) {
                s.dataDir = parsed.positional.front();
                parsed.positional.clear();
            }
            refusePositional(parsed);
            if (s.dataDir.empty()) {
                throw UsageError("init takes one data directory");
            }
            return InitCommand{s.dataDir, s.initIfNeeded, s.tlsNames, s.joinUrl};
        case Verb::Serve:
            refusePositional(parsed);
            return checkedServe(std::move(parsed));
        case Verb::Export:
            refusePositional(parsed);
            requireDatabase(s);
            return ExportCommand{s.dataDir, s.database, s.app};
        case Verb::HideName:
            requireDatabase(s);
            return HideNameCommand{s.dataDir, s.database, s.app, nameArgument(parsed, verbName)};
        case Verb::UnhideName:
            requireDatabase(s);
            return UnhideNameCommand{s.dataDir, s.database, s.app, nameArgument(parsed, verbName)};
        case Verb::Counts:
            refusePositional(parsed);
            requireDatabase(s);
            return CountsCommand{s.dataDir, s.database};
        case Verb::SetPassword:
            refusePositional(parsed);
            requireDataDir(s);
            return SetPasswordCommand{s.dataDir};
        case Verb::Migrate:
            refusePositional(parsed);
            return checkedMigrate(s);
        case Verb::Questions:
            requireDatabase(s);
            return questionsCommand(s, parsed);
    }
    throw UsageError("unknown command: " + verbName);
}

std::string optionLine(const Row& row) {
    std::string left = "      --" + std::string(row.name);
    if (row.kind != Kind::Flag) {
        left += " " + std::string(row.valueName);
    }
    constexpr std::size_t kHelpColumn = 30;
    // Pads to the help column when at least two spaces fit, otherwise starts a new line. `--port
    // N` takes 14 characters with its indent and gets 16 spaces; `--max-connections-per-address N`
    // takes 37, so its help goes below.
    left += left.size() + 1 < kHelpColumn ? std::string(kHelpColumn - left.size(), ' ')
                                          : "\n" + std::string(kHelpColumn, ' ');
    return left + std::string(row.help) + "\n";
}

// A row is listed when it shares at least one verb with the set; skip leaves out an option that
// the usage line already shows.
std::string optionLines(Verbs verbs, std::string_view skip = {}) {
    std::string out;
    for (const Row& row : kRows) {
        if ((row.verbs & verbs) != 0 && row.name != skip) {
            out += optionLine(row);
        }
    }
    return out;
}

}  // namespace

Command parseCommandLine(const std::vector<std::string>& args, std::vector<std::string>* warnings) {
    if (args.empty()) {
        throw UsageError("no command given");
    }
    const std::string& first = args[0];
    if (first == "help" || first == "--help" || first == "-h") {
        return HelpCommand{};
    }
    if (first == "--version" || first == "version") {
        return VersionCommand{};
    }
    for (const VerbName& v : kVerbs) {
        if (first == v.name) {
            std::vector<std::string> dropped;
            Parsed parsed = parseArguments(v.verb, first, std::span(args).subspan(1),
                                           warnings ? *warnings : dropped);
            if (parsed.help) {
                return HelpCommand{};
            }
            return commandFor(v.verb, first, std::move(parsed));
        }
    }
    throw UsageError("unknown command: " + first);
}

std::string usageText() {
    return "usage:\n"
           "  quiz-server init [--if-needed] [--join URL] [--tls-name NAME]... DIR | --data DIR\n"
           "      Create a data directory: database, signing key, self-signed certificate\n"
           "      for localhost, 127.0.0.1 and each NAME (a host name or IP address).\n"
           "  quiz-server serve --data DIR [options]\n" +
           optionLines(kServe, "data") +
           "  quiz-server export-approved --data DIR|--database URL [--app NAME]\n"
           "  quiz-server hide-name --data DIR|--database URL [--app NAME] NAME\n"
           "  quiz-server unhide-name --data DIR|--database URL [--app NAME] NAME\n"
           "  quiz-server questions --data DIR|--database URL [--app NAME] list\n"
           "  quiz-server questions ... show|publish|reject|withdraw ID\n"
           "  quiz-server questions ... edit ID FIELD=TEXT...\n"
           "      Review the approved suggestions; an edit publishes the changed text.\n"
           "  quiz-server counts --data DIR|--database URL\n"
           "  quiz-server set-password --data DIR\n"
           "      Set the maintainer password of the web page, read from standard input.\n"
           "  quiz-server migrate --from sqlite:DIR --to postgresql://...\n"
           "      Copy every row into an empty PostgreSQL database and compare the counts.\n"
           "  quiz-server --version\n"
           "\n"
           "Every command also takes --config FILE: `key = value` lines, each key an\n"
           "option's name without its dashes (`port = 8443`, `tls = on`); options given\n"
           "on the command line win over the file.\n";
}

}  // namespace velora::quiz_server
