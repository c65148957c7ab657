#include "tests/quiz-server/test_server.h"

#include <cstdlib>
#include <stdexcept>

#include "protocol/md5.h"
#include "protocol/query_escape.h"

namespace velora::quiz_server::testing {

std::string md5(std::string_view text) {
    return protocol::md5Hex(text);
}

std::string scoreTarget(std::string_view name, std::string_view scoreDigits, std::string_view key,
                        std::string_view app) {
    // The parts are joined with nothing between them: "Ece" and "95" are signed as "Ece95"
    // followed by the key. The digits are signed as text, so "095" and "95" give different hashes.
    const std::string hash = md5(std::string(name).append(scoreDigits).append(key));
    return "/dorvak/addscore.php?app=" + std::string(app) +
           "&name=" + protocol::queryEscapeBytes(name) + "&score=" + std::string(scoreDigits) +
           "&hash=" + hash;
}

std::string suggestionTarget(const SuggestionText& text, std::string_view key,
                             std::string_view app) {
    return "/dorvak/oner.php?app=" + std::string(app) +
           "&soru=" + protocol::queryEscapeBytes(text.soru) +
           "&dogru=" + protocol::queryEscapeBytes(text.dogru) +
           "&y1=" + protocol::queryEscapeBytes(text.y1) +
           "&y2=" + protocol::queryEscapeBytes(text.y2) +
           "&y3=" + protocol::queryEscapeBytes(text.y3) +
           "&hash=" + md5(text.dogru + std::string(key));
}

std::string fetchTarget(long long devid, std::string_view app) {
    return "/dorvak/kontrol.php?app=" + std::string(app) +
           "&action=getir&devid=" + std::to_string(devid);
}

std::string voteTarget(long long id, std::string_view olay, long long devid, std::string_view app) {
    return "/dorvak/kontrol.php?app=" + std::string(app) +
           "&action=gotur&id=" + std::to_string(id) + "&olay=" + std::string(olay) +
           "&devid=" + std::to_string(devid);
}

ServerConfig testConfig() {
    ServerConfig config;
    config.port = 0;
    config.threads = 4;
    config.routes.rates = RateLimits{0, 0, 0, 0, 0};
    // Every test client shares 127.0.0.1; the per-address tests switch it on.
    config.routes.oneVotePerAddress = false;
    return config;
}

namespace {

ServerConfig withPasswordFile(ServerConfig config, const std::filesystem::path& file) {
    // A file the test's config names itself is kept; otherwise the path falls in the server's own
    // temporary folder.
    if (!config.maintainerPasswordFile) {
        config.maintainerPasswordFile = file;
    }
    return config;
}

}  // namespace

// ownDatabase_ is declared before database_, so it is already built when its pointer is taken
// here. Swapping the two members would break this.
TestServer::TestServer(const ServerConfig& config, Backend backend)
    : ownDatabase_(std::make_unique<TestDatabase>(backend)), database_(ownDatabase_.get()) {
    start(config);
}

TestServer::TestServer(const ServerConfig& config, const TestDatabase& shared)
    : database_(&shared) {
    start(config);
}

void TestServer::start(const ServerConfig& config) {
    storage_ = database_->open();
    log_ = std::make_unique<AccessLog>(accessLogFile());
    server_ = std::make_unique<QuizServer>(withPasswordFile(config, passwordFile()), *storage_,
                                           kKey, log_.get());
    // The client needs the port, which is known once bind() has returned.
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->run(); });
    client_ = std::make_unique<httplib::Client>(config.host, port_);
    // Otherwise httplib would encode the target again and the server would not get the exact bytes
    // a test wrote.
    client_->set_url_encode(false);
}

TestServer::~TestServer() {
    // stop() makes run() return, without which join() would wait forever. The join has to come
    // before the members go, as the thread uses server_, and destroying a thread that is still
    // joinable ends the program.
    client_.reset();
    server_->stop();
    thread_.join();
}

velora::testing::CheckedReply TestServer::get(const std::string& target,
                                              const httplib::Headers& headers) {
    return {client_->Get(target.c_str(), headers), "GET " + target};
}

velora::testing::CheckedReply TestServer::head(const std::string& target) {
    return {client_->Head(target.c_str()), "HEAD " + target};
}

velora::testing::CheckedReply TestServer::post(const std::string& target, const std::string& body,
                                               const std::string& contentType,
                                               const httplib::Headers& headers) {
    return {client_->Post(target.c_str(), headers, body, contentType.c_str()), "POST " + target};
}

}  // namespace velora::quiz_server::testing
