#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "quiz-server/commands/init_command.h"
#include "quiz-server/storage/data_dir.h"
#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"
#include "tests/support/server_process.h"

namespace velora::quiz_server::testing {
namespace {

using namespace std::chrono_literals;
using velora::testing::checkedGet;
using velora::testing::fileContents;
using velora::testing::waitForPortFile;

// The real executable as a child process.
class ServerProcess : public velora::testing::ChildProcess {
  public:
    // Standard input is `input` when given, else whatever the test has.
    ServerProcess(const std::vector<std::string>& args, const std::filesystem::path& outputDir,
                  const std::optional<std::filesystem::path>& input = std::nullopt)
        : ChildProcess(QUIZ_SERVER_EXE, args, outputDir, "server", input) {}
};

// A guard against a hang, long enough for a sanitizer build sharing its cores.
constexpr auto kSlowReplyWait = 60s;

// A result that is not above 0 means that no port was reported; the callers then stop the test and
// print the server's standard error.
int waitForPort(const std::filesystem::path& portFile) {
    return waitForPortFile(portFile);
}

// A data directory for the executable and the arguments that serve it.
struct ServedDirectory {
    // Initialises the directory before a test starts any process, so the signing key and the
    // certificate can be read from it at once.
    ServedDirectory() { initDataDir(data.root); }

    // Port 0 lets the system choose a free port, which the test learns from the port file. The
    // extra arguments go last, so an option repeated there takes the place of the one given here,
    // as the log rotation test needs for --access-log.
    std::vector<std::string> serveArgs(std::initializer_list<std::string> extra) const {
        std::vector<std::string> args{"serve", "--data",      data.root.string(), "--port",
                                      "0",     "--port-file", portFile.string(),  "--access-log",
                                      "off"};
        args.insert(args.end(), extra);
        return args;
    }

    // Must stay the first member: the data directory and the port file are both paths inside it
    // and are initialised from it.
    TempDir temp;
    DataDir data{temp.path() / "data"};
    std::filesystem::path portFile = temp.path() / "port";
};

// Gives each test its own directory, since gtest builds a new fixture for every test. Hidden
// names, passwords or port files of one test are never seen by another.
class Executable : public ::testing::Test, protected ServedDirectory {};

// The kill test on each backend: the executable's --database names it.
class KilledServer : public OnEachBackend, protected ServedDirectory {
  protected:
    void SetUp() override {
        OnEachBackend::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            database = std::make_unique<TestDatabase>(GetParam());
        }
    }
    std::vector<std::string> serveArgs(std::initializer_list<std::string> extra) const {
        auto args = ServedDirectory::serveArgs(extra);
        const auto databaseArgs = database->databaseArgs();
        args.insert(args.end(), databaseArgs.begin(), databaseArgs.end());
        return args;
    }

    // Stays null when SetUp() skips or fails; the test body does not run then.
    std::unique_ptr<TestDatabase> database;
};

TEST_F(Executable, ReportsItsPortAndStopsCleanlyOnSigterm) {
    ServerProcess server(serveArgs({}), temp.path());
    ASSERT_TRUE(server.started());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << server.err();
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Get("/dorvak/display.php?app=velora");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
    const std::string out = server.out();
    // The whole of standard output is compared, so any further line printed there fails the test.
    EXPECT_EQ(out,
              "quiz-server listening on http://127.0.0.1:" + std::to_string(port) + "/dorvak/\n");
    // Neither output stream may show the signing key of the data directory.
    EXPECT_EQ((out + server.err()).find(readSigningKey(data)), std::string::npos);
}

TEST_F(Executable, ServesHttpsWithTheDataDirectoryCertificate) {
    ServerProcess server(serveArgs({"--tls"}), temp.path());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << server.err();
    httplib::SSLClient client("localhost", port);
    client.enable_server_certificate_verification(true);
    client.set_ca_cert_path(data.tlsCertificate().c_str());
    const auto res = client.Get("/dorvak/display.php?app=velora");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    // Ends the server with SIGINT, which must give the same status 0 as SIGTERM does in the other
    // tests.
    server.signal(SIGINT);
    EXPECT_EQ(server.wait(), 0);
}

// Clients that never finish their request and silent ones: SIGTERM ends the
// server anyway, with status 0.
TEST_F(Executable, StopsOnSigtermWhateverTheClientsDo) {
    // Both timeouts are far longer than the grace, so they cannot be what frees the server from
    // its clients. It has to close the connections itself once the grace is over.
    ServerProcess server(
        serveArgs({"--request-timeout", "600", "--idle-timeout", "600", "--shutdown-grace", "1"}),
        temp.path());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << server.err();
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 30; ++i) {
        clients.push_back(std::make_unique<RawConnection>(port));
        // The even clients send a header that is never finished, the odd ones nothing at all: 15
        // of each.
        if (i % 2 == 0) {
            clients.back()->send("GET /dorvak/display.php?app=velora HTTP/1.1\r\nX: ");
        }
    }
    // A third kind of client: its request was answered, and its connection stays open and idle.
    // The reply also shows that the 30 waiting clients do not keep others from being served.
    RawConnection kept(port);
    kept.send("GET /dorvak/display.php?app=velora HTTP/1.1\r\n\r\n");
    ASSERT_EQ(statusOf(kept.readReply()), 200);
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0) << server.err();
    for (auto& client : clients) {
        EXPECT_TRUE(client->closedByServer());
    }
}

TEST_F(Executable, WarnsWhenTheTlsPrivateKeyIsReadableByOthers) {
    // Adds the one permission and keeps the rest, so the server can still read its key.
    std::filesystem::permissions(data.tlsPrivateKey(), std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    ServerProcess server(serveArgs({"--tls"}), temp.path());
    ASSERT_GT(waitForPort(portFile), 0) << server.err();
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
    // The key's mode is worth a warning but does not stop the server: it reported its port and
    // ended with 0.
    EXPECT_NE(server.err().find("warning: " + data.tlsPrivateKey().string() +
                                " is readable by other users"),
              std::string::npos)
        << server.err();
}

TEST_F(Executable, CommandsExitWithAClearStatus) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inOutput;
    };
    const std::string dir = data.root.string();
    const Case cases[] = {
        {{}, 2, "no command given"},
        {{"help"}, 0, "usage:"},
        {{"serve", "--help"}, 0, "--access-log-format"},
        {{"--version"}, 0, "quiz-server 1."},
        {{"init", "--if-needed", dir}, 0, ""},
        {{"serve", "--data", dir, "--bogus"},
         2,
         "quiz-server: unknown option for serve: --bogus\nTry 'quiz-server --help' for the "
         "options.\n"},
        {{"serve", "--data", (temp.path() / "missing").string(), "--port", "0"},
         1,
         "quiz-server init"},
        {{"init", dir}, 1, "already initialised"},
        {{"hide-name", "--data", dir, "Kaba"}, 0, "hidden\nnote: the name has no score yet\n"},
        {{"hide-name", "--data", dir, "Kaba"}, 0, "already hidden\n"},
        {{"unhide-name", "--data", dir, "Kaba"}, 0, "shown again\n"},
        {{"unhide-name", "--data", dir, "Kaba"}, 0, "was not hidden\n"},
        {{"counts", "--data", dir}, 0, ""},
        {{"export-approved", "--data", dir}, 0, "[]"},
        {{"migrate", "--from", "sqlite:" + (temp.path() / "missing").string(), "--to",
          "postgresql:///none"},
         1,
         "no database at"},
    };
    for (const auto& c : cases) {
        ServerProcess run(c.args, temp.path());
        ASSERT_TRUE(run.started());
        const std::string command = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.wait(), c.exitCode) << command;
        EXPECT_NE((run.out() + run.err()).find(c.inOutput), std::string::npos)
            << command << ": " << run.out() << run.err();
    }
}

// Counts line ends, so a last line that is still being written does not count yet.
std::size_t linesIn(const std::filesystem::path& file) {
    const std::string text = fileContents(file);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::filesystem::perms modeOf(const std::filesystem::path& file) {
    return std::filesystem::status(file).permissions() & std::filesystem::perms::mask;
}

// Log rotation: the rotated file keeps what was written, the new one takes
// what comes after the SIGHUP, and the server goes on serving. Both are
// readable by their group, under the service's umask too.
TEST_F(Executable, SighupReopensTheAccessLogAndSigtermLogsOneLine) {
    const auto log = temp.path() / "access.log";
    const auto rotated = temp.path() / "access.log.1";
    const mode_t umask = ::umask(077);
    ServerProcess server(serveArgs({"--access-log", log.string()}), temp.path());
    ::umask(umask);
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << server.err();
    httplib::Client client("127.0.0.1", port);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    ASSERT_EQ(checkedGet(client, "/healthz")->status, 200);
    while (linesIn(log) < 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    std::filesystem::rename(log, rotated);
    server.signal(SIGHUP);
    // Lines may still reach the rotated file until the signal is taken.
    while (linesIn(log) < 1 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(checkedGet(client, "/healthz")->status, 200);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(linesIn(log), 1u);
    EXPECT_GE(linesIn(rotated), 1u);
    constexpr auto kLogMode = std::filesystem::perms::owner_read |
                              std::filesystem::perms::owner_write |
                              std::filesystem::perms::group_read;
    EXPECT_EQ(modeOf(log), kLogMode);
    EXPECT_EQ(modeOf(rotated), kLogMode);
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
    const std::string err = server.err();
    EXPECT_EQ(err, "quiz-server: stopping on SIGTERM\n");
}

// Another process already listens on the port: the second server must fail
// and say why, not quietly share the port and take some of its clients.
TEST_F(Executable, RefusesAPortAnotherServerListensOn) {
    ServerProcess first(serveArgs({}), temp.path());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << first.err();
    // The second server gets a complete data directory of its own, so the port is the one thing
    // the two can clash over.
    const auto otherDir = temp.path() / "other";
    std::filesystem::create_directories(otherDir);
    initDataDir(otherDir / "data");
    ServerProcess second({"serve", "--data", (otherDir / "data").string(), "--port",
                          std::to_string(port), "--access-log", "off"},
                         otherDir);
    EXPECT_EQ(second.wait(), 1);
    EXPECT_NE(second.err().find("cannot listen on 127.0.0.1:" + std::to_string(port) +
                                ": Address already in use"),
              std::string::npos)
        << second.err();
    httplib::Client client("127.0.0.1", port);
    // The first server must go on answering after the other's failed start.
    for (int i = 0; i < 20; ++i) {
        const auto res = client.Get("/dorvak/display.php?app=velora");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0);
}

TEST_F(Executable, ReadsItsConfigurationFileAndTheCommandLineWins) {
    const auto conf = temp.path() / "quiz-server.conf";
    std::ofstream(conf) << "data = " << data.root.string()
                        << "\nport = 1\nport-file = " << portFile.string()
                        << "\naccess-log = off  # the tests read none\nbase-path = /quiz/\n"
                        << "port = 2\n";
    ServerProcess server({"serve", "--config", conf.string(), "--port", "0"}, temp.path());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << server.err();
    EXPECT_NE(port, 1);
    httplib::Client client("127.0.0.1", port);
    EXPECT_EQ(checkedGet(client, "/quiz/display.php?app=velora")->status, 200);
    EXPECT_EQ(checkedGet(client, "/dorvak/display.php?app=velora")->status, 404);
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
    EXPECT_NE(server.err().find("quiz-server: warning: " + conf.string() +
                                ":6: port is given again (first on line 2)"),
              std::string::npos)
        << server.err();
}

TEST_F(Executable, SetPasswordTakesItFromStandardInputAndTheServerChecksIt) {
    const auto input = temp.path() / "password.txt";
    std::ofstream(input) << "kısa\n";
    ServerProcess shortOne({"set-password", "--data", data.root.string()}, temp.path(), input);
    EXPECT_EQ(shortOne.wait(), 1);
    EXPECT_FALSE(std::filesystem::exists(data.maintainerPassword()));

    std::ofstream(input) << "uzun bir parola\n";
    ServerProcess set({"set-password", "--data", data.root.string()}, temp.path(), input);
    EXPECT_EQ(set.wait(), 0) << set.err();
    EXPECT_EQ((set.out() + set.err()).find("parola"), std::string::npos);
    EXPECT_EQ(fileContents(data.maintainerPassword()).find("parola"), std::string::npos);

    ServerProcess server(serveArgs({}), temp.path());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << server.err();
    httplib::Client client("127.0.0.1", port);
    // Each check hashes the password 600,000 times: seconds for a sanitizer
    // build on a loaded machine, past the client's usual wait of five.
    client.set_read_timeout(kSlowReplyWait);
    client.set_basic_auth("maintainer", "uzun bir parola");
    EXPECT_EQ(checkedGet(client, "/maintainer")->status, 200);
    client.set_basic_auth("maintainer", "uzun bir parol");
    EXPECT_EQ(checkedGet(client, "/maintainer")->status, 401);
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
}

// Scores and votes that got a reply must all be there after the process is
// killed outright while other requests are still in flight.
TEST_P(KilledServer, AcknowledgedWritesSurviveKill9UnderLoad) {
    // The executable signs with the key in its data directory, so the scores must be signed with
    // that key and not with the default of scoreTarget.
    const std::string key = readSigningKey(data);
    const int suggestion = database->open()->addSuggestion("velora", {"q", "d", "", "", ""});
    std::map<std::string, int> scores;
    std::vector<long long> voters;
    {
        // All clients share one address, and a low limit would keep them from reaching the 300
        // scores and 100 votes waited for below.
        ServerProcess server(serveArgs({"--rate-score", "0", "--rate-vote", "0"}), temp.path());
        const int port = waitForPort(portFile);
        ASSERT_GT(port, 0) << server.err();
        std::mutex mutex;
        std::atomic<bool> killed{false};
        std::vector<std::thread> clients;
        for (int t = 0; t < 6; ++t) {
            clients.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", port);
                client.set_url_encode(false);
                client.set_keep_alive(true);
                for (int i = 0; !killed; ++i) {
                    const std::string name = "p" + std::to_string(t) + "-" + std::to_string(i);
                    // The numbers keep every write distinct and the score between 0 and 3525:
                    // client 4 in round 503 sends 3525, client 0 in round 504 sends 3528 - 3526 =
                    // 2. Device numbers start at 10000000 for client 0 and 20000000 for client 1,
                    // so they do not overlap.
                    const std::string score = std::to_string((i * 7 + t) % 3526);
                    const long long devid = 10000000LL * (t + 1) + i;
                    // Clients 2 and 5 vote, the other four send scores.
                    const bool voting = t % 3 == 2;
                    const auto res = client.Get(voting ? voteTarget(suggestion, "atla", devid)
                                                       : scoreTarget(name, score, key));
                    // Recorded only after a 200. A request cut off by the kill has no reply;
                    // whether it was stored is open, so it is not checked.
                    if (res && res->status == 200) {
                        std::lock_guard lock(mutex);
                        if (voting) {
                            voters.push_back(devid);
                        } else {
                            scores[name] = std::stoi(score);
                        }
                    }
                }
            });
        }
        // Stops early once enough writes are acknowledged. On a slow machine the kill comes after
        // five seconds with whatever there is, and the checks for empty lists below catch a run
        // that proved nothing.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex);
                if (scores.size() >= 300 && voters.size() >= 100) {
                    break;
                }
            }
            std::this_thread::sleep_for(5ms);
        }
        // SIGKILL cannot be caught, so none of the server's shutdown code runs. wait() reports
        // death by a signal as its negative number.
        server.signal(SIGKILL);
        EXPECT_EQ(server.wait(), -SIGKILL);
        // Set after the process is dead, so the clients are still sending when the kill hits. Once
        // they are joined, the records can be read without the lock.
        killed = true;
        for (auto& client : clients) {
            client.join();
        }
    }
    ASSERT_FALSE(scores.empty());
    ASSERT_FALSE(voters.empty());
    // The killed server left its port file behind; waitForPort would take the old port from it at
    // once.
    std::filesystem::remove(portFile);

    // The board must be long enough to list every score, or one cut off at its end would pass for
    // lost.
    ServerProcess restarted(serveArgs({"--board-length", "100000"}), temp.path());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << restarted.err();
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Get("/dorvak/display.php?app=velora");
    ASSERT_TRUE(res);
    std::map<std::string, int> stored;
    std::string_view body = res->body;
    // Takes one entry off the front in each round: "Bora,20|Ada,10" gives Bora with 20, then Ada
    // with 10. The last entry has no bar after it, so the rest becomes empty and the loop ends.
    while (!body.empty()) {
        const auto bar = body.find('|');
        const auto entry = body.substr(0, bar);
        const auto comma = entry.find(',');
        stored[std::string(entry.substr(0, comma))] =
            std::stoi(std::string(entry.substr(comma + 1)));
        body = bar == std::string_view::npos ? std::string_view{} : body.substr(bar + 1);
    }
    std::size_t lostScores = 0;
    // Looks from the acknowledged scores to the stored ones. Stored scores that were never
    // acknowledged are allowed, while a name with another score counts as lost.
    for (const auto& [name, score] : scores) {
        const auto it = stored.find(name);
        lostScores += (it == stored.end() || it->second != score) ? 1 : 0;
    }
    EXPECT_EQ(lostScores, 0u) << "of " << scores.size() << " acknowledged scores";
    // A device whose skip was kept is not offered the question again.
    std::size_t lostVotes = 0;
    // The test added a single suggestion, so an empty reply means the device's vote is still
    // known. A request that fails counts as a lost vote.
    for (const long long devid : voters) {
        const auto fetched = client.Get(fetchTarget(devid).c_str());
        lostVotes += (!fetched || !fetched->body.empty()) ? 1 : 0;
    }
    EXPECT_EQ(lostVotes, 0u) << "of " << voters.size() << " acknowledged votes";
    restarted.signal(SIGTERM);
    EXPECT_EQ(restarted.wait(), 0);
}

// Runs the kill test once for each backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, KilledServer, kEachBackend, backendName);

// A new instance of a shared database joins with the key the others sign
// with, and keeps a TLS key of its own.
class JoiningInstance : public KilledServer {};

TEST_P(JoiningInstance, TakesTheSharedSigningKeyAndAMismatchIsReported) {
    const std::string url = database->location().postgresUrl;
    const DataDir joined{temp.path() / "joined"};
    {
        ServerProcess early({"init", "--join", url, joined.root.string()}, temp.path());
        ASSERT_TRUE(early.started());
        EXPECT_EQ(early.wait(), 1);
        EXPECT_NE(early.err().find("no shared signing key yet"), std::string::npos) << early.err();
        EXPECT_FALSE(isInitialised(joined.root));
    }
    {
        ServerProcess first(serveArgs({}), temp.path());
        ASSERT_GT(waitForPort(portFile), 0) << first.err();
        first.signal(SIGTERM);
        ASSERT_EQ(first.wait(), 0) << first.err();
    }
    {
        ServerProcess join({"init", "--join", url, joined.root.string()}, temp.path());
        ASSERT_TRUE(join.started());
        ASSERT_EQ(join.wait(), 0) << join.err();
        EXPECT_EQ(join.out().find(url), std::string::npos) << "the URL may hold a password";
    }
    EXPECT_EQ(readSigningKey(joined), readSigningKey(data));
    EXPECT_NE(fileContents(joined.tlsPrivateKey()), fileContents(data.tlsPrivateKey()));
    EXPECT_EQ(std::filesystem::status(joined.tlsPrivateKey()).permissions() &
                  std::filesystem::perms::mask,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const DataDir stranger{temp.path() / "stranger"};
    initDataDir(stranger.root);
    std::vector<std::string> args{"serve", "--data",      stranger.root.string(), "--port",
                                  "0",     "--port-file", portFile.string(),      "--access-log",
                                  "off"};
    const auto databaseArgs = database->databaseArgs();
    args.insert(args.end(), databaseArgs.begin(), databaseArgs.end());
    std::filesystem::remove(portFile);
    ServerProcess other(args, temp.path());
    ASSERT_GT(waitForPort(portFile), 0) << other.err();
    other.signal(SIGTERM);
    ASSERT_EQ(other.wait(), 0) << other.err();
    EXPECT_NE(other.err().find("is not the signing key the database's other instances share"),
              std::string::npos)
        << other.err();
}

INSTANTIATE_TEST_SUITE_P(Backends, JoiningInstance, kEachPostgres, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
