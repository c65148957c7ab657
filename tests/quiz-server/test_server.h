#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

#include "quiz-server/log/access_log.h"
#include "quiz-server/quiz_server.h"
#include "tests/quiz-server/test_database.h"
#include "tests/support/checked_reply.h"
#include "tests/support/temp_dir.h"

namespace velora::quiz_server::testing {

inline constexpr const char* kKey = "qwertyuiopasdf";

using velora::testing::TempDir;

std::string md5(std::string_view text);

// Targets as the game builds them, signed with `key`, each text escaped the
// game's way but with no UTF-8 repair, so a test can send bytes that are not
// UTF-8.
std::string scoreTarget(std::string_view name, std::string_view scoreDigits,
                        std::string_view key = kKey, std::string_view app = "velora");
std::string suggestionTarget(const SuggestionText& text, std::string_view key = kKey,
                             std::string_view app = "velora");
std::string fetchTarget(long long devid, std::string_view app = "velora");
std::string voteTarget(long long id, std::string_view olay, long long devid,
                       std::string_view app = "velora");

// Rate limits and the one-vote-per-address rule off, a port picked by the
// system, the key above.
ServerConfig testConfig();

// Runs `server` on a thread of its own until it goes out of scope, when it
// stops the server and joins the thread, however the test ends.
class ServingThread {
  public:
    explicit ServingThread(QuizServer& server)
        : server_(server), thread_([&server] { server.run(); }) {}
    ~ServingThread() {
        server_.stop();
        thread_.join();
    }
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;

  private:
    QuizServer& server_;
    std::thread thread_;
};

// The real server on a loopback port in this process, with its access log,
// maintainer password file and a database of its own or one it shares with
// other instances, and a client that sends targets exactly as given.
class TestServer {
  public:
    explicit TestServer(const ServerConfig& config = testConfig(),
                        Backend backend = Backend::Sqlite);
    explicit TestServer(Backend backend) : TestServer(testConfig(), backend) {}
    // Another instance on `shared`, which must outlive it.
    TestServer(const ServerConfig& config, const TestDatabase& shared);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    velora::testing::CheckedReply get(const std::string& target,
                                      const httplib::Headers& headers = {});
    velora::testing::CheckedReply head(const std::string& target);
    velora::testing::CheckedReply post(const std::string& target, const std::string& body,
                                       const std::string& contentType,
                                       const httplib::Headers& headers);
    Storage& storage() { return *storage_; }
    const TestDatabase& database() const { return *database_; }
    std::filesystem::path accessLogFile() const { return dir_.path() / "access.log"; }
    // Where the maintainer password is looked for, unless the config names a file.
    std::filesystem::path passwordFile() const { return dir_.path() / "maintainer-password"; }
    int port() const { return port_; }
    std::size_t openConnections() const { return server_->openConnections(); }

  private:
    void start(const ServerConfig& config);

    TempDir dir_;
    std::unique_ptr<TestDatabase> ownDatabase_;
    const TestDatabase* database_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<AccessLog> log_;
    std::unique_ptr<QuizServer> server_;
    int port_ = 0;
    std::thread thread_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace velora::quiz_server::testing
