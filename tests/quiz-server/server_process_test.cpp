#include <signal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "quiz-server/data_dir.h"
#include "quiz-server/init_command.h"
#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"
#include "tests/support/server_process.h"

namespace velora::quiz_server::testing {
namespace {

using namespace std::chrono_literals;
using velora::testing::waitForPortFile;

// The real executable as a child process.
class ServerProcess : public velora::testing::ChildProcess {
  public:
    ServerProcess(const std::vector<std::string>& args, const std::filesystem::path& outputDir)
        : ChildProcess(QUIZ_SERVER_EXE, args, outputDir, "server") {}
};

int waitForPort(const std::filesystem::path& portFile) {
    return waitForPortFile(portFile);
}

// A data directory for the executable and the arguments that serve it.
struct ServedDirectory {
    ServedDirectory() { initDataDir(data.root); }

    std::vector<std::string> serveArgs(std::initializer_list<std::string> extra) const {
        std::vector<std::string> args{"serve", "--data",      data.root.string(), "--port",
                                      "0",     "--port-file", portFile.string(),  "--access-log",
                                      "off"};
        args.insert(args.end(), extra);
        return args;
    }

    TempDir temp;
    DataDir data{temp.path() / "data"};
    std::filesystem::path portFile = temp.path() / "port";
};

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
        args.insert(args.end(), {"--database", database->databaseOption()});
        return args;
    }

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
    EXPECT_EQ(out,
              "quiz-server listening on http://127.0.0.1:" + std::to_string(port) + "/dorvak/\n");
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
    server.signal(SIGINT);
    EXPECT_EQ(server.wait(), 0);
}

// Clients that never finish their request and silent ones: SIGTERM ends the
// server anyway, with status 0.
TEST_F(Executable, StopsOnSigtermWhateverTheClientsDo) {
    ServerProcess server(
        serveArgs({"--request-timeout", "600", "--idle-timeout", "600", "--shutdown-grace", "1"}),
        temp.path());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << server.err();
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 30; ++i) {
        clients.push_back(std::make_unique<RawConnection>(port));
        if (i % 2 == 0) {
            clients.back()->send("GET /dorvak/display.php?app=velora HTTP/1.1\r\nX: ");
        }
    }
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
    std::filesystem::permissions(data.tlsPrivateKey(), std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    ServerProcess server(serveArgs({"--tls"}), temp.path());
    ASSERT_GT(waitForPort(portFile), 0) << server.err();
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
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
        {{"help"}, 0, "usage:"},
        {{"serve", "--data", dir, "--bogus"}, 2, "unknown option for serve: --bogus"},
        {{"serve", "--data", (temp.path() / "missing").string(), "--port", "0"},
         1,
         "quiz-server init"},
        {{"init", dir}, 1, "already initialised"},
        {{"hide-name", "--data", dir, "Kaba"}, 0, "hidden"},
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
        EXPECT_EQ(run.wait(), c.exitCode) << c.args[0];
        EXPECT_NE((run.out() + run.err()).find(c.inOutput), std::string::npos)
            << c.args[0] << ": " << run.out() << run.err();
    }
}

// Scores and votes that got a reply must all be there after the process is
// killed outright while other requests are still in flight.
TEST_P(KilledServer, AcknowledgedWritesSurviveKill9UnderLoad) {
    const std::string key = readSigningKey(data);
    const int suggestion = database->open()->addSuggestion("velora", {"q", "d", "", "", ""});
    std::map<std::string, int> scores;
    std::vector<long long> voters;
    {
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
                    const std::string score = std::to_string((i * 7 + t) % 3526);
                    const long long devid = 10000000LL * (t + 1) + i;
                    const bool voting = t % 3 == 2;
                    const auto res = client.Get(voting ? voteTarget(suggestion, "atla", devid)
                                                       : scoreTarget(name, score, key));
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
        server.signal(SIGKILL);
        EXPECT_EQ(server.wait(), -SIGKILL);
        killed = true;
        for (auto& client : clients) {
            client.join();
        }
    }
    ASSERT_FALSE(scores.empty());
    ASSERT_FALSE(voters.empty());
    std::filesystem::remove(portFile);

    ServerProcess restarted(serveArgs({"--board-length", "100000"}), temp.path());
    const int port = waitForPort(portFile);
    ASSERT_GT(port, 0) << restarted.err();
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Get("/dorvak/display.php?app=velora");
    ASSERT_TRUE(res);
    std::map<std::string, int> stored;
    std::string_view body = res->body;
    while (!body.empty()) {
        const auto bar = body.find('|');
        const auto entry = body.substr(0, bar);
        const auto comma = entry.find(',');
        stored[std::string(entry.substr(0, comma))] =
            std::stoi(std::string(entry.substr(comma + 1)));
        body = bar == std::string_view::npos ? std::string_view{} : body.substr(bar + 1);
    }
    std::size_t lostScores = 0;
    for (const auto& [name, score] : scores) {
        const auto it = stored.find(name);
        lostScores += (it == stored.end() || it->second != score) ? 1 : 0;
    }
    EXPECT_EQ(lostScores, 0u) << "of " << scores.size() << " acknowledged scores";
    // A device whose skip was kept is not offered the question again.
    std::size_t lostVotes = 0;
    for (const long long devid : voters) {
        const auto fetched = client.Get(fetchTarget(devid).c_str());
        lostVotes += (!fetched || !fetched->body.empty()) ? 1 : 0;
    }
    EXPECT_EQ(lostVotes, 0u) << "of " << voters.size() << " acknowledged votes";
    restarted.signal(SIGTERM);
    EXPECT_EQ(restarted.wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, KilledServer, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
