// quiz-server: the server's composition (the engine, the routes and the
// storage put together), its command line and its signals; main.cpp runs the
// commands.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quiz-server/http/engine/http_engine.h"
#include "quiz-server/http/engine/server_limits.h"
#include "quiz-server/log/access_log.h"
#include "quiz-server/routes/route_context.h"
#include "quiz-server/routes/site_routes.h"
#include "quiz-server/server_metrics.h"
#include "quiz-server/site/static_files.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port
    std::string basePath = "/dorvak/";
    std::optional<TlsFiles> tls;
    // Storage threads; the sockets are served by `ioThreads` others, each
    // with an event loop of its own.
    int threads = 4;
    int ioThreads = 1;
    ServerLimits limits;
    RouteSettings routes;
    // Load balancers whose X-Forwarded-For names the client.
    std::vector<std::string> trustedProxies;
    // The maintainer password's record; without it the maintainer pages stay shut.
    std::optional<std::filesystem::path> maintainerPasswordFile;
    // The game's web page and where it is served; none without a site.
    std::shared_ptr<const StaticSite> site;
    std::string webPath = "/play/";
};

// The quiz routes under the base path and the pages at the root, behind the
// HTTP(S) engine, with the access log.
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
    std::size_t openConnections() const { return engine_->openConnections(); }

  private:
    HttpReply dispatch(const HttpRequest& req);
    // display.php whose board is kept, answered without the trip to a storage
    // thread; anything else, errors included, goes the whole way.
    std::shared_ptr<const PreparedReply> fromKeptBoard(const HttpRequest& req);
    // addscore.php stored without a storage thread, when the storage commits on
    // a thread of its own; requests it would refuse before the route go the
    // whole way.
    bool scoreInBackground(const HttpRequest& req, const Answer& answer);

    ServerConfig config_;
    Storage& storage_;
    ServerMetrics metrics_;
    std::string displayPath_;
    std::string addScorePath_;
    RouteContext context_;
    SiteRoutes site_;
    std::unique_ptr<HttpEngine> engine_;
    int port_ = -1;
};

// "/dorvak" and "dorvak/" both become "/dorvak/".
std::string normaliseBasePath(std::string_view path);

}  // namespace velora::quiz_server
