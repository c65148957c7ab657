#include "quiz-server/options.h"
#include "quiz-server/http/engine/connection_cost.h"

#include <gtest/gtest.h>

#include <fstream>

#include "quiz-server/config_file.h"
#include "quiz-server/http/engine/connection_cost.h"
#include "tests/support/temp_dir.h"

namespace velora::quiz_server {
namespace {

TEST(CommandLine, ServeTakesEveryOption) {
    const auto command = parseCommandLine({"serve",
                                           "--data",
                                           "d",
                                           "--bind",
                                           "0.0.0.0",
                                           "--port",
                                           "0",
                                           "--port-file",
                                           "p",
                                           "--base-path",
                                           "quiz",
                                           "--threads",
                                           "3",
                                           "--board-length",
                                           "10",
                                           "--approve-votes",
                                           "5",
                                           "--reject-votes",
                                           "2",
                                           "--rate-score",
                                           "0",
                                           "--rate-suggest",
                                           "4",
                                           "--rate-vote",
                                           "6",
                                           "--max-request-bytes",
                                           "4096",
                                           "--access-log",
                                           "off",
                                           "--tls",
                                           "--io-threads",
                                           "2",
                                           "--max-header-bytes",
                                           "9000",
                                           "--max-headers",
                                           "30",
                                           "--request-timeout",
                                           "7",
                                           "--idle-timeout",
                                           "3",
                                           "--max-connections",
                                           "500",
                                           "--max-connections-per-address",
                                           "9",
                                           "--ipv6-prefix",
                                           "56",
                                           "--shutdown-grace",
                                           "0",
                                           "--one-vote-per-address",
                                           "off"});
    const auto& serve = std::get<ServeCommand>(command);
    EXPECT_EQ(serve.dataDir, "d");
    EXPECT_EQ(serve.config.host, "0.0.0.0");
    EXPECT_EQ(serve.config.port, 0);
    EXPECT_EQ(serve.portFile, std::filesystem::path("p"));
    EXPECT_EQ(serve.config.basePath, "/quiz/");
    EXPECT_EQ(serve.config.threads, 3);
    EXPECT_EQ(serve.config.routes.boardLength, 10);
    EXPECT_EQ(serve.config.routes.thresholds.approve, 5);
    EXPECT_EQ(serve.config.routes.thresholds.reject, 2);
    EXPECT_EQ(serve.config.routes.rates.scorePerMinute, 0);
    EXPECT_EQ(serve.config.routes.rates.suggestPerMinute, 4);
    EXPECT_EQ(serve.config.routes.rates.votePerMinute, 6);
    EXPECT_EQ(serve.config.limits.maxTargetBytes, 4096u);
    EXPECT_EQ(serve.accessLog, "off");
    EXPECT_TRUE(serve.dataDirTls);
    const ServerLimits& limits = serve.config.limits;
    EXPECT_EQ(serve.config.ioThreads, 2);
    EXPECT_EQ(limits.maxHeaderBytes, 9000u);
    EXPECT_EQ(limits.maxHeaderCount, 30u);
    EXPECT_EQ(limits.requestTimeout, std::chrono::seconds(7));
    EXPECT_EQ(limits.idleTimeout, std::chrono::seconds(3));
    EXPECT_EQ(limits.maxConnections, 500u);
    EXPECT_TRUE(serve.maxConnectionsGiven);
    EXPECT_EQ(limits.ipv6PrefixBits, 56);
    EXPECT_EQ(limits.maxConnectionsPerAddress, 9u);
    EXPECT_EQ(limits.shutdownGrace, std::chrono::seconds(0));
    EXPECT_FALSE(serve.config.routes.oneVotePerAddress);
}

TEST(CommandLine, ServeDefaultsAreTheDocumentedOnes) {
    const auto serve = std::get<ServeCommand>(parseCommandLine({"serve", "--data", "d"}));
    EXPECT_EQ(serve.config.host, "127.0.0.1");
    EXPECT_EQ(serve.config.port, 8080);
    EXPECT_EQ(serve.config.basePath, "/dorvak/");
    EXPECT_FALSE(serve.config.tls.has_value());
    EXPECT_EQ(serve.config.routes.boardLength, 100);
    EXPECT_EQ(serve.config.routes.thresholds.approve, 3);
    EXPECT_EQ(serve.config.routes.thresholds.reject, 3);
    EXPECT_EQ(serve.config.routes.rates.scorePerMinute, 30);
    EXPECT_EQ(serve.config.routes.rates.suggestPerMinute, 10);
    EXPECT_EQ(serve.config.routes.rates.votePerMinute, 60);
    EXPECT_EQ(serve.config.limits.maxTargetBytes, 8000u);
    const ServerLimits& limits = serve.config.limits;
    EXPECT_EQ(serve.config.threads, 64);
    EXPECT_FALSE(serve.database.has_value());
    EXPECT_TRUE(serve.config.trustedProxies.empty());
    EXPECT_GE(serve.config.ioThreads, 1);
    EXPECT_LE(serve.config.ioThreads, 4);
    EXPECT_EQ(limits.maxHeaderBytes, 16384u);
    EXPECT_EQ(limits.maxHeaderCount, 100u);
    EXPECT_EQ(limits.requestTimeout, std::chrono::seconds(10));
    EXPECT_EQ(limits.idleTimeout, std::chrono::seconds(5));
    EXPECT_FALSE(serve.maxConnectionsGiven) << "serve derives the cap itself";
    EXPECT_EQ(limits.maxConnectionsPerAddress, 64u);
    EXPECT_EQ(limits.shutdownGrace, std::chrono::seconds(2));
    EXPECT_TRUE(serve.config.routes.oneVotePerAddress);
}

// The default cap holds the connections at their worst within the budget,
// and within the descriptors the process may open.
TEST(ConnectionCap, FollowsTheWorstCostAndTheDescriptors) {
    const ServerLimits limits;
    for (const bool tls : {false, true}) {
        const std::size_t worst = worstConnectionBytes(limits, tls, 100);
        const std::size_t cap = defaultMaxConnections(limits, tls, 100, 1 << 20);
        EXPECT_LE(cap * worst, kConnectionMemoryBudget) << tls;
        EXPECT_GT((cap + 1) * worst, kConnectionMemoryBudget) << tls;
        EXPECT_EQ(defaultMaxConnections(limits, tls, 100, 1024), 1024 - kOwnDescriptors) << tls;
    }
    EXPECT_LT(defaultMaxConnections(limits, true, 100, 1 << 20),
              defaultMaxConnections(limits, false, 100, 1 << 20));
    ServerLimits bigHeads;
    bigHeads.maxHeaderBytes = 65536;
    EXPECT_LT(defaultMaxConnections(bigHeads, false, 100, 1 << 20),
              defaultMaxConnections(limits, false, 100, 1 << 20));
}

TEST(CommandLine, ServeTakesTheWebPagesFolderAndPath) {
    const auto defaults = std::get<ServeCommand>(parseCommandLine({"serve", "--data", "d"}));
    EXPECT_FALSE(defaults.web.folder.has_value());
    EXPECT_FALSE(defaults.web.off);
    EXPECT_EQ(defaults.config.webPath, "/play/");

    const auto given = std::get<ServeCommand>(
        parseCommandLine({"serve", "--data", "d", "--web", "site", "--web-path", "oyun"}));
    EXPECT_EQ(given.web.folder, std::filesystem::path("site"));
    EXPECT_EQ(given.config.webPath, "/oyun/");

    const auto off =
        std::get<ServeCommand>(parseCommandLine({"serve", "--data", "d", "--web", "off"}));
    EXPECT_TRUE(off.web.off);
}

TEST(CommandLine, MaintenanceCommands) {
    EXPECT_TRUE(std::holds_alternative<HelpCommand>(parseCommandLine({"help"})));
    EXPECT_TRUE(std::holds_alternative<HelpCommand>(parseCommandLine({"serve", "--help"})));
    EXPECT_TRUE(std::holds_alternative<VersionCommand>(parseCommandLine({"--version"})));
    EXPECT_EQ(std::get<InitCommand>(parseCommandLine({"init", "dir"})).dataDir, "dir");
    EXPECT_EQ(std::get<InitCommand>(parseCommandLine({"init", "dir", "--tls-name", "quiz.example",
                                                      "--tls-name", "192.0.2.10"}))
                  .tlsNames,
              (std::vector<std::string>{"quiz.example", "192.0.2.10"}));
    const auto hide = std::get<HideNameCommand>(
        parseCommandLine({"hide-name", "--data", "d", "--app", "other", "Kaba Isim"}));
    EXPECT_EQ(hide.app, "other");
    EXPECT_EQ(hide.name, "Kaba Isim");
    EXPECT_EQ(std::get<ExportCommand>(parseCommandLine({"export-approved", "--data", "d"})).app,
              "velora");
    EXPECT_EQ(std::get<CountsCommand>(parseCommandLine({"counts", "--data", "d"})).dataDir, "d");
    const auto counts =
        std::get<CountsCommand>(parseCommandLine({"counts", "--database", "postgresql:///quiz"}));
    EXPECT_EQ(storageOf(counts).postgresUrl, "postgresql:///quiz");
    EXPECT_EQ(storageOf(hide).sqliteFile, std::filesystem::path("d") / "quiz.db");
}

TEST(CommandLine, DatabasesProxiesAndTheMigration) {
    const auto serve = std::get<ServeCommand>(
        parseCommandLine({"serve", "--data", "d", "--database", "postgres://quiz@db.example/quiz",
                          "--trusted-proxy", "10.0.0.5", "--trusted-proxy", "::ffff:10.0.0.6"}));
    ASSERT_TRUE(serve.database.has_value());
    EXPECT_EQ(serve.database->kind, StorageLocation::Kind::Postgres);
    EXPECT_EQ(serve.database->postgresUrl, "postgres://quiz@db.example/quiz");
    EXPECT_EQ(serve.database->postgresConnections, 16u);
    EXPECT_EQ(serve.config.trustedProxies, (std::vector<std::string>{"10.0.0.5", "10.0.0.6"}));
    const auto pooled =
        std::get<ServeCommand>(parseCommandLine({"serve", "--data", "d", "--database-connections",
                                                 "4", "--database", "postgresql:///quiz"}));
    EXPECT_EQ(pooled.database->postgresConnections, 4u);
    EXPECT_EQ(pooled.database->postgresListenUrl, "");
    const auto listening = std::get<ServeCommand>(parseCommandLine(
        {"serve", "--data", "d", "--database", "postgresql://quiz@pooler:6432/quiz",
         "--database-listen", "postgresql://quiz@db.example/quiz"}));
    EXPECT_EQ(listening.database->postgresListenUrl, "postgresql://quiz@db.example/quiz");
    const auto sqlite = std::get<ServeCommand>(
        parseCommandLine({"serve", "--data", "d", "--database", "sqlite:/srv/quiz"}));
    EXPECT_EQ(sqlite.database->sqliteFile, std::filesystem::path("/srv/quiz/quiz.db"));
    const auto migrate = std::get<MigrateCommand>(
        parseCommandLine({"migrate", "--from", "sqlite:/srv/quiz", "--to", "postgresql:///quiz"}));
    EXPECT_EQ(migrate.from.sqliteFile, std::filesystem::path("/srv/quiz/quiz.db"));
    EXPECT_EQ(migrate.to.postgresUrl, "postgresql:///quiz");
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"serve"},
        {"serve", "--data"},
        {"serve", "--data", "d", "--port", "65536"},
        {"serve", "--data", "d", "--port", "-1"},
        {"serve", "--data", "d", "--threads", "0"},
        {"serve", "--data", "d", "--board-length", "0"},
        {"serve", "--data", "d", "--approve-votes", "0"},
        {"serve", "--data", "d", "--cert", "c"},
        {"serve", "--data", "d", "--cert", "c", "--key", "k", "--tls"},
        {"serve", "--data", "d", "--max-request-bytes", "9000"},
        {"serve", "--data", "d", "--max-header-bytes", "8192"},
        {"serve", "--data", "d", "--max-request-bytes", "8000", "--max-header-bytes", "9000"},
        {"serve", "--data", "d", "--max-headers", "0"},
        {"serve", "--data", "d", "--request-timeout", "0"},
        {"serve", "--data", "d", "--idle-timeout", "0"},
        {"serve", "--data", "d", "--max-connections", "0"},
        {"serve", "--data", "d", "--max-connections-per-address", "0"},
        {"serve", "--data", "d", "--shutdown-grace", "61"},
        {"serve", "--data", "d", "--io-threads", "0"},
        {"serve", "--data", "d", "--one-vote-per-address", "yes"},
        {"serve", "--data", "d", "--verbose"},
        {"serve", "--data", "d", "--web"},
        {"serve", "--data", "d", "--web-path", "/"},
        {"serve", "--data", "d", "--web-path", "/dorvak/play/"},
        {"serve", "--data", "d", "--base-path", "/play/api/"},
        {"serve", "--data", "d", "--database", "mysql://x"},
        {"serve", "--data", "d", "--database", "sqlite:"},
        {"serve", "--data", "d", "--trusted-proxy", "proxy.example"},
        {"serve", "--data", "d", "--trusted-proxy", "10.0.0.0/8"},
        {"serve", "--database", "postgresql:///quiz"},
        {"serve", "--data", "d", "--database-connections", "4"},
        {"serve", "--data", "d", "--database", "sqlite:e", "--database-connections", "4"},
        {"serve", "--data", "d", "--database", "postgresql:///q", "--database-connections", "0"},
        {"serve", "--data", "d", "--database-listen", "postgresql:///q"},
        {"init", "dir", "--tls-name", "a,DNS:b"},
        {"serve", "--data", "d", "--tls-name", "quiz.example"},
        {"serve", "--data", "d", "--database", "sqlite:e", "--database-listen", "postgresql:///q"},
        {"serve", "--data", "d", "--database", "postgresql:///q", "--database-listen", "sqlite:e"},
        {"migrate", "--from", "sqlite:d"},
        {"migrate", "--to", "postgresql:///quiz"},
        {"migrate", "--from", "postgresql:///a", "--to", "postgresql:///b"},
        {"migrate", "--from", "sqlite:d", "--to", "sqlite:e"},
        {"init"},
        {"init", "a", "b"},
        {"hide-name", "--data", "d"},
        {"hide-name", "--data", "d", "a", "b"},
        {"export-approved", "--data", "d", "--app", "a/b"},
        {"counts"},
        {"counts", "--data", "d", "--app", "x"},
        {"launch"},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(parseCommandLine(args), UsageError) << ::testing::PrintToString(args);
    }
}

// A configuration file beside the test, written whole.
class ConfigFile : public ::testing::Test {
  protected:
    std::string write(const std::string& text) {
        std::ofstream(file) << text;
        return file.string();
    }

    velora::testing::TempDir dir;
    std::filesystem::path file = dir.path() / "quiz-server.conf";
};

TEST_F(ConfigFile, SetsTheOptionsTheCommandLineWouldAndFlagsWin) {
    const std::string conf = write(
        "# the server of the machine\n"
        "\n"
        "data = /var/lib/quiz-server\n"
        "  port=8443  \n"
        "tls = on\n"
        "board-length = 50\n"
        "one-vote-per-address = off\n"
        "access-log = /var/log/quiz-server/access.log\n"
        "access-log-format = combined\n"
        "app = other\n"
        "if-needed = on\n"
        "web = /srv/velora-web\n"
        "web-path = oyun\n");
    // --config may stand anywhere: the file is read first.
    const auto serve = std::get<ServeCommand>(
        parseCommandLine({"serve", "--port", "9000", "--config", conf, "--board-length", "7"}));
    EXPECT_EQ(serve.dataDir, "/var/lib/quiz-server");
    EXPECT_EQ(serve.config.port, 9000);
    EXPECT_TRUE(serve.dataDirTls);
    EXPECT_EQ(serve.config.routes.boardLength, 7);
    EXPECT_FALSE(serve.config.routes.oneVotePerAddress);
    EXPECT_EQ(serve.accessLog, "/var/log/quiz-server/access.log");
    EXPECT_EQ(serve.accessLogFormat, AccessLogFormat::Combined);
    EXPECT_EQ(serve.web.folder, std::filesystem::path("/srv/velora-web"));
    EXPECT_EQ(serve.config.webPath, "/oyun/");

    // One file serves every command; each takes the keys that are its own.
    const auto hide =
        std::get<HideNameCommand>(parseCommandLine({"hide-name", "--config", conf, "Kaba"}));
    EXPECT_EQ(hide.dataDir, "/var/lib/quiz-server");
    EXPECT_EQ(hide.app, "other");
    const auto init = std::get<InitCommand>(parseCommandLine({"init", "--config", conf}));
    EXPECT_EQ(init.dataDir, "/var/lib/quiz-server");
    EXPECT_TRUE(init.ifNeeded);
    EXPECT_EQ(
        std::get<InitCommand>(parseCommandLine({"init", "--config", conf, "elsewhere"})).dataDir,
        "elsewhere");
    EXPECT_EQ(std::get<CountsCommand>(parseCommandLine({"counts", "--config", conf, "--data", "d"}))
                  .dataDir,
              "d");
}

// The database and the proxies are keys like any other; the one the file
// gives serves the maintainer commands too, and a migration takes neither.
TEST_F(ConfigFile, NamesTheDatabaseAndTheProxiesAndTheCommandLinesProxiesReplaceThem) {
    const std::string conf = write(
        "data = /var/lib/quiz-server\n"
        "database = postgresql:///quiz\n"
        "database-connections = 8\n"
        "trusted-proxy = 10.0.0.5\n"
        "trusted-proxy = ::ffff:10.0.0.6\n");
    const auto serve = std::get<ServeCommand>(parseCommandLine({"serve", "--config", conf}));
    ASSERT_TRUE(serve.database.has_value());
    EXPECT_EQ(serve.database->postgresUrl, "postgresql:///quiz");
    EXPECT_EQ(serve.database->postgresConnections, 8u);
    EXPECT_EQ(serve.config.trustedProxies, (std::vector<std::string>{"10.0.0.5", "10.0.0.6"}));
    const auto replaced = std::get<ServeCommand>(parseCommandLine(
        {"serve", "--trusted-proxy", "::1", "--config", conf, "--trusted-proxy", "10.0.0.7"}));
    EXPECT_EQ(replaced.config.trustedProxies, (std::vector<std::string>{"::1", "10.0.0.7"}));

    const auto counts = std::get<CountsCommand>(parseCommandLine({"counts", "--config", conf}));
    EXPECT_EQ(storageOf(counts).postgresUrl, "postgresql:///quiz");
    const auto migrate = std::get<MigrateCommand>(parseCommandLine(
        {"migrate", "--config", conf, "--from", "sqlite:/srv/quiz", "--to", "postgresql:///b"}));
    EXPECT_EQ(migrate.to.postgresUrl, "postgresql:///b");

    EXPECT_THROW(parseCommandLine({"serve", "--config", write("data = d\ntrusted-proxy = x\n")}),
                 UsageError);
    EXPECT_THROW(parseCommandLine(
                     {"migrate", "--from", "sqlite:d", "--to", "postgresql:///b", "--data", "d"}),
                 UsageError);
}

// The file's way to HTTPS gives way to the command line's.
TEST_F(ConfigFile, TheCommandLinesTlsWinsOverTheFiles) {
    const std::string withTls = write("data = d\ntls = on\n");
    const auto certified = std::get<ServeCommand>(
        parseCommandLine({"serve", "--config", withTls, "--cert", "c.pem", "--key", "k.pem"}));
    EXPECT_FALSE(certified.dataDirTls);
    ASSERT_TRUE(certified.config.tls);
    EXPECT_EQ(certified.config.tls->certificate, "c.pem");

    const std::string withCert = write("data = d\ncert = c.pem\nkey = k.pem\n");
    const auto own =
        std::get<ServeCommand>(parseCommandLine({"serve", "--config", withCert, "--tls"}));
    EXPECT_TRUE(own.dataDirTls);
    EXPECT_FALSE(own.config.tls);
    EXPECT_THROW(parseCommandLine({"serve", "--config", withCert, "--tls", "--cert", "x"}),
                 UsageError);
}

// A comment may follow a value after a blank; a key given twice warns with
// both lines and the last one wins, but a list's lines all count.
TEST_F(ConfigFile, TakesCommentsAfterValuesAndWarnsOfAKeyGivenTwice) {
    const std::string conf = write(
        "data = d   # the data folder\n"
        "port = 8443\t# the default\n"
        "database = postgresql:///quiz#not-a-comment\n"
        "trusted-proxy = 10.0.0.5\n"
        "trusted-proxy = 10.0.0.6 # the second balancer\n"
        "app = other\n"
        "port = 9000\n");
    std::vector<std::string> warnings;
    const auto serve =
        std::get<ServeCommand>(parseCommandLine({"serve", "--config", conf}, &warnings));
    EXPECT_EQ(serve.dataDir, "d");
    EXPECT_EQ(serve.config.port, 9000);
    EXPECT_EQ(serve.database->postgresUrl, "postgresql:///quiz#not-a-comment");
    EXPECT_EQ(serve.config.trustedProxies, (std::vector<std::string>{"10.0.0.5", "10.0.0.6"}));
    EXPECT_EQ(
        warnings,
        (std::vector<std::string>{conf + ":7: port is given again (first on line 2); this line's "
                                         "value is used"}));

    // A command that takes no port warns all the same: the file is one.
    warnings.clear();
    parseCommandLine({"counts", "--config", conf}, &warnings);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ConfigFile, RefusalsNameTheFileAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"data = d\nportt = 1\n", ":2: portt is not an option"},
        {"data = d\nport = 70000\n", ":2: port takes a whole number from 0 to 65535"},
        {"tls = yes\n", ":1: tls takes on or off"},
        {"data =\n", ":1: data needs a value"},
        {"access-log-format = json\n", ":1: access-log-format takes simple or combined"},
        {"data = d\njust words\n", ":2: expected key = value"},
        {" = 5\n", ":1: expected key = value"},
        {"port = 1\ndata = # none yet\n", ":2: data needs a value"},
        {"data = d\nport = 80#80\n", ":2: port takes a whole number from 0 to 65535"},
    };
    for (const Case& c : cases) {
        const std::string conf = write(c.text);
        try {
            parseCommandLine({"serve", "--config", conf});
            ADD_FAILURE() << c.text;
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), conf + c.message) << c.text;
        }
    }
    EXPECT_THROW(parseCommandLine({"serve", "--config", (dir.path() / "none").string()}),
                 UsageError);
    EXPECT_THROW(parseCommandLine({"serve", "--data", "d", "--config"}), UsageError);
}

}  // namespace
}  // namespace velora::quiz_server
