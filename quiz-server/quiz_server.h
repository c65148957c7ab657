#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <httplib.h>

#include "quiz-server/access_log.h"
#include "quiz-server/route_context.h"
#include "quiz-server/storage.h"

namespace velora::quiz_server {

struct TlsFiles {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
};

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port
    std::string basePath = "/dorvak/";
    std::optional<TlsFiles> tls;
    int threads = 8;
    // Longest request target (path and query) accepted; a suggestion with every
    // text at its cap, escaped, stays well below it.
    std::size_t maxRequestBytes = 8000;
    RouteSettings routes;
};

// The HTTP(S) front: routes under the base path, limits, the access log.
class QuizServer {
  public:
    // `log` may be null for no access log; storage and log must outlive the server.
    QuizServer(const ServerConfig& config, Storage& storage, std::string signingKey,
               AccessLog* log);
    ~QuizServer();
    QuizServer(const QuizServer&) = delete;
    QuizServer& operator=(const QuizServer&) = delete;

    // Binds the listening socket; returns the port. Throws when that fails.
    int bind();
    // Serves until stop(); returns false if serving failed.
    bool run();
    // Safe from any thread, also before run() has started serving.
    void stop();

    std::string url() const;

  private:
    void dispatch(const httplib::Request& req, httplib::Response& res);

    ServerConfig config_;
    RouteContext context_;
    AccessLog* log_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = -1;
    std::atomic<bool> runCalled_{false};
    std::atomic<bool> runFinished_{false};
    std::atomic<bool> stopRequested_{false};
};

// "/dorvak" and "dorvak/" both become "/dorvak/".
std::string normaliseBasePath(std::string_view path);

}  // namespace velora::quiz_server
