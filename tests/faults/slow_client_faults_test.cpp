// The real server under the clients an open port draws: thousands that ask
// for the largest file of the game's page and never read it, and thousands
// that hold a kept-alive connection and send nothing more. Its memory must
// stay bounded and a client from another address must be served every time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "quiz-server/commands/init_command.h"
#include "quiz-server/storage/data_dir.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"

namespace velora::faults {
namespace {

using namespace std::chrono_literals;
using velora::testing::ChildProcess;
using velora::testing::TempDir;

constexpr std::size_t kMiB = 1 << 20;
// A stand-in for the page's largest asset.
constexpr std::size_t kBigFile = 5 * kMiB;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's shadow and red zones grow every allocation several times;
// the bound still lies far below the one copy per reply it guards against.
constexpr std::size_t kMemoryBound = 256 * kMiB;
#else
constexpr std::size_t kMemoryBound = 64 * kMiB;
#endif

// A kilobyte figure of the server's /proc/PID/status ("VmRSS", "VmHWM"), in bytes.
std::size_t statusBytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) {
            return static_cast<std::size_t>(std::stoull(line.substr(field.size() + 1))) * 1024;
        }
    }
    return 0;
}

// A socket from the loopback address `source` to `port`, with a receive
// buffer so small that what the server sends stays with the server; -1 when
// it cannot connect.
int connectFrom(const std::string& source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

class Sockets {
  public:
    ~Sockets() {
        for (const int fd : fds_) {
            ::close(fd);
        }
    }
    void add(int fd) { fds_.push_back(fd); }
    std::size_t size() const { return fds_.size(); }

  private:
    std::vector<int> fds_;
};

class SlowClients : public ::testing::Test {
  protected:
    void SetUp() override {
        quiz_server::initDataDir(data.root);
        std::filesystem::create_directories(web);
        std::ofstream(web / "index.html") << "<!DOCTYPE html><title>Velora</title>";
        std::mt19937 random(7);
        std::string big(kBigFile, '\0');
        for (char& c : big) {
            c = static_cast<char>(random() & 0xff);
        }
        std::ofstream(web / "big.bin", std::ios::binary) << big;
    }

    void start(std::vector<std::string> extra) {
        std::vector<std::string> args{"serve",
                                      "--data",
                                      data.root.string(),
                                      "--port",
                                      "0",
                                      "--port-file",
                                      (temp.path() / "port").string(),
                                      "--web",
                                      web.string(),
                                      "--access-log",
                                      accessLog.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        server = std::make_unique<ChildProcess>(QUIZ_SERVER_EXE, args, temp.path(), "server");
        port = velora::testing::waitForPortFile(temp.path() / "port");
        ASSERT_GT(port, 0) << server->err();
    }

    void TearDown() override {
        if (server) {
            server->signal(SIGTERM);
            EXPECT_EQ(server->wait(), 0) << server->err();
        }
    }

    // The access log's lines that hold `text`.
    std::size_t logged(const std::string& text) const {
        std::ifstream in(accessLog);
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Whether a request from 127.0.0.1, on a connection of its own, is answered 200.
    bool probeServed(const char* path) {
        httplib::Client probe("127.0.0.1", port);
        probe.set_read_timeout(60s);
        const auto res = probe.Get(path);
        return res && res->status == 200;
    }

    TempDir temp{"velora-slow-clients"};
    quiz_server::DataDir data{temp.path() / "data"};
    std::filesystem::path web = temp.path() / "web";
    std::filesystem::path accessLog = temp.path() / "access.log";
    std::unique_ptr<ChildProcess> server;
    int port = -1;
};

// 4,000 clients from 64 addresses, each under the per-address cap, ask for
// the 5 MB file and never read it: each reply is sent from the one copy the
// server holds, so its memory stays within idle + 64 MB.
TEST_F(SlowClients, ThousandsNotReadingALargeFileCostItsMemoryNothing) {
    start({"--request-timeout", "120"});
    ASSERT_TRUE(probeServed("/play/big.bin"));
    ASSERT_TRUE(probeServed("/dorvak/display.php?app=velora"));
    const std::size_t idle = statusBytes(server->pid(), "VmRSS");
    ASSERT_GT(idle, 0u);

    constexpr int kClients = 4000;
    constexpr int kAddresses = 64;
    Sockets readers;
    const std::string request = "GET /play/big.bin HTTP/1.1\r\nHost: t\r\n\r\n";
    for (int i = 0; i < kClients; ++i) {
        const std::string source = "127.0.1." + std::to_string(1 + i % kAddresses);
        const int fd = connectFrom(source, port);
        ASSERT_GE(fd, 0) << i;
        readers.add(fd);
        ASSERT_TRUE(sendAll(fd, request)) << i;
    }
    // Every reply is under way once it is logged; the wait is a hang guard.
    const auto guard = std::chrono::steady_clock::now() + 120s;
    while (logged("/play/big.bin 200") < kClients + 1 && std::chrono::steady_clock::now() < guard) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(logged("/play/big.bin 200"), kClients + 1u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(probeServed("/dorvak/display.php?app=velora")) << i;
    }
    EXPECT_TRUE(probeServed("/play/big.bin"));
    const std::size_t peak = statusBytes(server->pid(), "VmHWM");
    EXPECT_LE(peak, idle + kMemoryBound)
        << "idle " << idle / kMiB << " MiB, peak " << peak / kMiB << " MiB";
}

// 5,000 kept-alive connections from 100 addresses (50 each) that send
// nothing more, against 4,096 slots: every newcomer past three quarters
// closes the one that has waited longest, so a client from another address
// is served every time.
TEST_F(SlowClients, ThousandsOfIdleConnectionsLeaveRoomForEveryoneElse) {
    start({"--max-connections", "4096", "--idle-timeout", "60", "--request-timeout", "60"});
    constexpr int kConnections = 5000;
    constexpr int kAddresses = 100;
    Sockets idle;
    const std::string request = "GET /dorvak/display.php?app=velora HTTP/1.1\r\nHost: t\r\n\r\n";
    int served = 0;
    int probes = 0;
    for (int i = 0; i < kConnections; ++i) {
        const std::string source = "127.0.2." + std::to_string(1 + i % kAddresses);
        const int fd = connectFrom(source, port);
        ASSERT_GE(fd, 0) << i;
        idle.add(fd);
        sendAll(fd, request);
        if (i % 50 == 49) {
            ++probes;
            served += probeServed("/dorvak/display.php?app=velora") ? 1 : 0;
        }
    }
    EXPECT_EQ(served, probes);
}

}  // namespace
}  // namespace velora::faults
