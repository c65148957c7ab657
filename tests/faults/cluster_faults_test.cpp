// Three quiz-server instances behind a real load balancer on one PostgreSQL
// database, under write load: one instance is killed and started again, then
// the database is stopped at once and started again. Every acknowledged
// score and vote must be there afterwards, the balancer must stop sending to
// the dead instance, and the game must show only its own failure texts.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "protocol/md5.h"
#include "protocol/query_escape.h"
#include "quiz-server/commands/init_command.h"
#include "quiz-server/storage/data_dir.h"
#include "quiz-server/storage/postgres/pg_connection.h"
#include "quiz-server/storage_location.h"
#include "tests/faults/scripted_game.h"
#include "tests/support/required.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace velora::faults {
namespace {

using namespace std::chrono_literals;
using velora::testing::ChildProcess;
using velora::testing::TempDir;

constexpr int kInstances = 3;
const std::string kHost = "127.0.0.1";

// A port nothing listens on now; the instances keep theirs across a restart,
// so the balancer's list of them stays right. Taken below the range the
// system hands out for connections and for port 0: a port found free there
// may be some other test's the moment it is let go, before a child binds it.
int freePort() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int firstEphemeral = 32768;
    range >> firstEphemeral;
    const int lowest = 10000;
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<int> port(lowest, std::max(lowest + 1, firstEphemeral) - 1);
    while (true) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port(pick)));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (bound) {
            return ntohs(address.sin_port);
        }
    }
}

// One command of HAProxy's runtime API, and its answer.
std::string balancerCommand(const std::filesystem::path& socketPath, const std::string& line) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string command = line + "\n";
        if (::write(fd, command.data(), command.size()) == static_cast<ssize_t>(command.size())) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                reply.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    ::close(fd);
    return reply;
}

// One field of an instance's line of "show stat" in a backend's: 5 for
// its open sessions, 18 for its status ("UP", "DOWN", "DRAIN", ...).
std::string balancerField(const std::filesystem::path& socketPath, const std::string& backend,
                          int instance, int column) {
    const std::string reply = balancerCommand(socketPath, "show stat");
    const std::string prefix = backend + ",quiz" + std::to_string(instance) + ",";
    const auto line = reply.find(prefix);
    if (line == std::string::npos) {
        return "";
    }
    std::size_t field = line;
    for (int i = 1; i < column; ++i) {
        field = reply.find(',', field) + 1;
    }
    return reply.substr(field, reply.find(',', field) - field);
}

std::string balancerState(const std::filesystem::path& socketPath, int instance) {
    return balancerField(socketPath, "quiz_reads", instance, 18);
}

// Waits, up to a hang guard, until `done` holds.
template <typename Condition>
bool eventually(Condition done, std::chrono::seconds guard = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::string scoreTarget(const std::string& name, int score) {
    const std::string digits = std::to_string(score);
    return "/dorvak/addscore.php?app=velora&name=" + protocol::queryEscapeBytes(name) +
           "&score=" + digits +
           "&hash=" + protocol::md5Hex(name + digits + velora::testing::kTestSecretKey);
}

// What the load's clients saw: the writes acknowledged, and any reply that is
// neither a success nor a failure the game shows as one.
struct Outcomes {
    std::mutex mutex;
    std::map<std::string, int> scores;
    std::vector<long long> voters;
    std::vector<std::string> undefined;
    std::atomic<int> acknowledged{0};
    std::atomic<int> failed{0};
};

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Signed scores of new names and skips of new devices, without pause.
void writeLoad(int port, int client, int suggestion, Outcomes& outcomes,
               const std::atomic<bool>& stop) {
    httplib::Client http(kHost, port);
    http.set_url_encode(false);
    http.set_keep_alive(true);
    http.set_read_timeout(10, 0);
    for (int i = 0; !stop; ++i) {
        const bool voting = i % 3 == 2;
        const std::string name = "c" + std::to_string(client) + "-" + std::to_string(i);
        const int score = (i * 7 + client) % 3526;
        const long long devid = 10000000LL * (client + 1) + i;
        const auto res = http.Get(voting ? "/dorvak/kontrol.php?app=velora&action=gotur&id=" +
                                               std::to_string(suggestion) +
                                               "&olay=atla&devid=" + std::to_string(devid)
                                         : scoreTarget(name, score));
        std::lock_guard lock(outcomes.mutex);
        // The game reads a vote by its body alone and a score by its status.
        const bool success = res && (voting ? res->body.ends_with("ok!") : res->status < 400);
        if (success && res->status == 200 && (voting ? res->body == "ok!" : allDigits(res->body))) {
            ++outcomes.acknowledged;
            if (voting) {
                outcomes.voters.push_back(devid);
            } else {
                outcomes.scores[name] = score;
            }
        } else if (success) {
            outcomes.undefined.push_back(std::to_string(res->status) + " " + res->body);
        } else {
            ++outcomes.failed;
        }
    }
}

// The test stops its database while the load runs, so it has a cluster of
// its own rather than the one the other tests share.
class ClusterFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        VELORA_REQUIRE_NOTHING_MISSING(
            std::filesystem::exists(HAPROXY_EXE)
                ? std::nullopt
                : std::optional<std::string>("HAProxy is needed (Debian package haproxy)"));
        postgres("start");
        const auto missing = velora::testing::fileContents(postgresState / "missing");
        VELORA_REQUIRE_NOTHING_MISSING(missing.empty() ? std::nullopt
                                                       : std::optional<std::string>(missing));
        std::string url = velora::testing::fileContents(postgresState / "url");
        url.erase(url.find_last_not_of('\n') + 1);
        database.kind = quiz_server::StorageLocation::Kind::Postgres;
        database.postgresUrl = url;
        quiz_server::initDataDir(data.root);
        // The game's own key, so the scripted game's scores are accepted.
        quiz_server::replaceFile(data.signingKey(), velora::testing::kTestSecretKey, 0600);
        for (int i = 0; i < kInstances; ++i) {
            ports.push_back(freePort());
        }
        frontPort = freePort();
    }

    std::unique_ptr<ChildProcess> startInstance(int i) {
        auto instance = std::make_unique<ChildProcess>(
            QUIZ_SERVER_EXE,
            std::vector<std::string>{"serve", "--data", data.root.string(), "--port",
                                     std::to_string(ports[i]), "--access-log", "off", "--database",
                                     database.postgresUrl, "--trusted-proxy", kHost, "--rate-score",
                                     "0", "--rate-vote", "0"},
            temp.path(), "instance" + std::to_string(i));
        httplib::Client probe(kHost, ports[i]);
        EXPECT_TRUE(eventually([&] { return probe.Get("/dorvak/display.php?app=velora"); }))
            << instance->err();
        return instance;
    }

    // With `tls`, HTTPS on the front with the data directory's certificate.
    std::unique_ptr<ChildProcess> startBalancer(bool tls = false) {
        std::vector<std::string> args{(temp.path() / "haproxy.sock").string()};
        args.insert(args.begin(), kHost + ":" + std::to_string(frontPort));
        if (tls) {
            const auto pem = temp.path() / "haproxy.pem";
            std::ofstream(pem) << velora::testing::fileContents(data.tlsCertificate())
                               << velora::testing::fileContents(data.tlsPrivateKey());
            args.insert(args.begin(), {"--tls", pem.string()});
        }
        for (const int port : ports) {
            args.push_back(kHost + ":" + std::to_string(port));
        }
        {
            ChildProcess config(BALANCER_CONFIG_SCRIPT, args, temp.path(), "haproxy.cfg");
            EXPECT_EQ(config.wait(), 0) << config.err();
        }
        return std::make_unique<ChildProcess>(
            HAPROXY_EXE,
            std::vector<std::string>{"-f", (temp.path() / "haproxy.cfg.stdout.txt").string(),
                                     "-db"},
            temp.path(), "haproxy");
    }

    std::string runtime(const std::string& command) {
        return balancerCommand(temp.path() / "haproxy.sock", command);
    }

    bool instanceIs(int i, const std::string& state) {
        return eventually(
            [&] { return balancerState(temp.path() / "haproxy.sock", i + 1) == state; });
    }

    // Every instance, and the balancer in front of them taking each in.
    void startCluster(bool tls = false) {
        for (int i = 0; i < kInstances; ++i) {
            instances.push_back(startInstance(i));
        }
        balancer = startBalancer(tls);
        for (int i = 0; i < kInstances; ++i) {
            ASSERT_TRUE(instanceIs(i, "UP")) << balancer->err();
        }
    }

    // The cluster, and six clients writing through the balancer without pause.
    void startUnderWriteLoad() {
        const int suggestion = quiz_server::openStorage(database)->addSuggestion(
            "velora", {"soru", "dogru", "", "", ""});
        startCluster();
        ASSERT_FALSE(HasFatalFailure());
        for (int c = 0; c < 6; ++c) {
            clients.emplace_back(
                [this, c, suggestion] { writeLoad(frontPort, c, suggestion, outcomes, stop); });
        }
    }

    bool moreAcknowledged(int count) {
        const int target = outcomes.acknowledged + count;
        return eventually([&] { return outcomes.acknowledged >= target; });
    }

    void stopWriteLoad() {
        stop = true;
        for (auto& client : clients) {
            client.join();
        }
        clients.clear();
    }

    // Acknowledged scores the database does not hold as they were sent.
    std::size_t lostScores() {
        const auto storage = quiz_server::openStorage(database);
        std::map<std::string, int> stored;
        for (const auto& entry : storage->board("velora", 1000000)) {
            stored[entry.name] = entry.score;
        }
        std::size_t lost = 0;
        for (const auto& [name, score] : outcomes.scores) {
            const auto it = stored.find(name);
            lost += it == stored.end() || it->second != score ? 1 : 0;
        }
        return lost;
    }

    // A test that failed half way still leaves no client running.
    void TearDown() override {
        stopWriteLoad();
        postgres("stop");
    }

    void postgres(const char* command) {
        ChildProcess run(POSTGRES_SCRIPT, {command, postgresState.string()}, temp.path(),
                         std::string("postgres-") + command);
        ASSERT_EQ(run.wait(), 0) << run.err();
    }

    std::string baseUrl() const {
        return "http://" + kHost + ":" + std::to_string(frontPort) + "/dorvak/";
    }

    TempDir temp{"velora-cluster"};
    quiz_server::DataDir data{temp.path() / "data"};
    std::filesystem::path postgresState = temp.path() / "postgres";
    quiz_server::StorageLocation database;
    std::vector<int> ports;
    int frontPort = 0;
    std::vector<std::unique_ptr<ChildProcess>> instances;
    std::unique_ptr<ChildProcess> balancer;
    Outcomes outcomes;
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
};

TEST_F(ClusterFaults, AcknowledgedWritesSurviveAKilledInstanceAndARestartedDatabase) {
    startUnderWriteLoad();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(moreAcknowledged(300));

    // One instance dies mid-request; the balancer takes it out and the load goes on.
    instances[1]->signal(SIGKILL);
    EXPECT_EQ(instances[1]->wait(), -SIGKILL);
    ASSERT_TRUE(instanceIs(1, "DOWN"));
    // Every client has sent more since: what was in flight at the kill is done.
    ASSERT_TRUE(moreAcknowledged(300));
    const int failedWhileDown = outcomes.failed;
    ASSERT_TRUE(moreAcknowledged(300));
    EXPECT_EQ(outcomes.failed, failedWhileDown) << "requests went to the dead instance";
    {
        // The game's score goes through the instances that are left.
        ScriptedGame game(baseUrl(), temp.path() / "store-1");
        ASSERT_EQ(game.play(kLostGameScript), "");
        ASSERT_EQ(game.play("press gonder\nwait-requests 30\nexpect gonder interactable false"),
                  "");
        const std::string shown = game.label("durum").text();
        EXPECT_TRUE(shown.ends_with(". Oldunuz Tebrikler!") || shown == "Puanınız Gönderildi!")
            << shown;
    }
    instances[1] = startInstance(1);
    ASSERT_TRUE(instanceIs(1, "UP"));
    ASSERT_TRUE(moreAcknowledged(300));

    // The database stops at once, as in a crash, and comes back.
    postgres("halt");
    {
        ScriptedGame game(baseUrl(), temp.path() / "store-2");
        ASSERT_EQ(game.play(kLostGameScript), "");
        EXPECT_EQ(game.play("press gonder\nwait-requests 30\n"
                            "expect durum text \"İnternet Bağlantınızı Kontrol Edin!\"\n"
                            "expect gonder interactable true"),
                  "");
        ASSERT_EQ(game.play("back\nload 2\nwait-requests 30"), "");
        EXPECT_EQ(game.label("durum").text(), "Bağlantı Hatası!");
    }
    postgres("resume");
    ASSERT_TRUE(moreAcknowledged(300));
    stopWriteLoad();

    EXPECT_TRUE(outcomes.undefined.empty())
        << outcomes.undefined.size()
        << " replies the game cannot read, the first: " << outcomes.undefined.front();
    EXPECT_EQ(lostScores(), 0u) << "of " << outcomes.scores.size() << " acknowledged scores";
    // A device whose skip was kept is not offered the suggestion again.
    const auto storage = quiz_server::openStorage(database);
    std::size_t lostVotes = 0;
    for (const long long devid : outcomes.voters) {
        lostVotes += storage->nextPending("velora", devid).has_value() ? 1 : 0;
    }
    EXPECT_EQ(lostVotes, 0u) << "of " << outcomes.voters.size() << " acknowledged votes";
    const auto board = storage->board("velora", 1000000);
    EXPECT_TRUE(std::any_of(board.begin(), board.end(),
                            [](const auto& entry) { return entry.name == "Ada Sarıçam & Kaan"; }));
}

// An instance that hangs (stopped, its sockets still accepting) behind the
// deployed configuration, over HTTPS: a read sent to it is answered by
// another instance once the read timeout passes, a write sent to it fails
// and is never sent to another, and the checks take it out.
TEST_F(ClusterFaults, AHungInstanceCostsAReadItsRetryAndAWriteItsFailureNeverASecondCommit) {
    startCluster(true);
    ASSERT_FALSE(HasFatalFailure());
    const auto client = [&] {
        auto https = std::make_unique<httplib::SSLClient>(kHost, frontPort);
        https->enable_server_certificate_verification(true);
        https->set_ca_cert_path(data.tlsCertificate().c_str());
        https->set_url_encode(false);
        https->set_read_timeout(60, 0);
        return https;
    };
    const auto before = client()->Get("/dorvak/display.php?app=velora");
    ASSERT_TRUE(before) << httplib::to_string(before.error());
    ASSERT_EQ(before->status, 200);
    // An instance's figures are not served to the world through it.
    const auto figures = client()->Get("/metrics");
    ASSERT_TRUE(figures) << httplib::to_string(figures.error());
    EXPECT_EQ(figures->status, 404);
    EXPECT_EQ(figures->body.find("quiz_server_"), std::string::npos);
    // Each request is a line of the balancer's log.
    EXPECT_TRUE(eventually([&] {
        return balancer->err().find("GET /dorvak/display.php?app=velora HTTP/1.1") !=
               std::string::npos;
    })) << balancer->err();

    // The checks left off, so the balancer keeps sending to the hung
    // instance: every request below is sure to meet it.
    instances[1]->signal(SIGSTOP);
    runtime("disable health quiz_reads/quiz2");
    runtime("set server quiz_reads/quiz1 state maint");
    runtime("set server quiz_reads/quiz3 state maint");
    const auto seconds = [](auto since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    };
    const auto writeSent = std::chrono::steady_clock::now();
    const auto hungWrite = client()->Get(scoreTarget("asili", 7));
    ASSERT_TRUE(hungWrite) << httplib::to_string(hungWrite.error());
    EXPECT_EQ(hungWrite->status, 504);
    std::printf("a write sent to the hung instance failed after %.1f s\n", seconds(writeSent));
    runtime("set server quiz_reads/quiz1 state ready");
    runtime("set server quiz_reads/quiz3 state ready");

    // Round robin sends one of these to the hung instance; each is answered.
    double slowestRead = 0;
    for (int i = 0; i < kInstances; ++i) {
        const auto readSent = std::chrono::steady_clock::now();
        const auto read = client()->Get("/dorvak/display.php?app=velora");
        ASSERT_TRUE(read) << httplib::to_string(read.error());
        EXPECT_EQ(read->status, 200) << read->body;
        slowestRead = std::max(slowestRead, seconds(readSent));
    }
    std::printf("the slowest read while an instance hung took %.1f s\n", slowestRead);
    // The checks back on take it out; the writes then all land elsewhere.
    runtime("enable health quiz_reads/quiz2");
    ASSERT_TRUE(instanceIs(1, "DOWN"));
    for (int i = 0; i < kInstances; ++i) {
        const auto write = client()->Get(scoreTarget("sonra" + std::to_string(i), 5));
        ASSERT_TRUE(write) << httplib::to_string(write.error());
        EXPECT_EQ(write->status, 200) << write->body;
    }

    instances[1]->signal(SIGCONT);
    ASSERT_TRUE(instanceIs(1, "UP"));
    // What the hung instance held is done once it has answered after it.
    httplib::Client direct(kHost, ports[1]);
    ASSERT_TRUE(eventually([&] { return direct.Get("/healthz"); }));
    quiz_server::PgConnection db(database.postgresUrl);
    const auto count = [&](const char* sql) { return db.query(sql).integer(0, 0); };
    EXPECT_LE(count("SELECT count(*) FROM scores WHERE name = 'asili'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM scores WHERE name LIKE 'sonra%'"), kInstances);
}

// A rolling restart under write load, each instance drained on the balancer
// first: taken out of the rotation, left to finish what it has, stopped with
// SIGTERM, started again and put back. No request fails, no acknowledged
// write is lost.
TEST_F(ClusterFaults, ARollingRestartWithDrainsFailsNoRequest) {
    startUnderWriteLoad();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(moreAcknowledged(200));
    const auto sock = temp.path() / "haproxy.sock";
    for (int i = 0; i < kInstances; ++i) {
        const std::string server = "quiz" + std::to_string(i + 1);
        for (const char* backend : {"quiz_reads", "quiz_writes"}) {
            runtime("set server " + std::string(backend) + "/" + server + " state drain");
        }
        // Nothing of either backend is with it any more.
        ASSERT_TRUE(eventually([&] {
            return balancerField(sock, "quiz_reads", i + 1, 5) == "0" &&
                   balancerField(sock, "quiz_writes", i + 1, 5) == "0";
        }));
        instances[i]->signal(SIGTERM);
        EXPECT_EQ(instances[i]->wait(), 0);
        instances[i] = startInstance(i);
        for (const char* backend : {"quiz_reads", "quiz_writes"}) {
            runtime("set server " + std::string(backend) + "/" + server + " state ready");
        }
        ASSERT_TRUE(instanceIs(i, "UP"));
        ASSERT_TRUE(moreAcknowledged(100));
    }
    stopWriteLoad();
    EXPECT_EQ(outcomes.failed, 0) << "of " << outcomes.acknowledged << " writes";
    EXPECT_TRUE(outcomes.undefined.empty()) << outcomes.undefined.size();
    EXPECT_EQ(lostScores(), 0u) << "of " << outcomes.scores.size() << " acknowledged scores";
    std::printf("a rolling restart of %d instances: %d writes acknowledged, %d failed\n",
                kInstances, outcomes.acknowledged.load(), outcomes.failed.load());
}

}  // namespace
}  // namespace velora::faults
