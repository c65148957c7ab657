#include "quiz-server/quiz_server.h"

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/community_app.h"
#include "protocol/endpoints.h"
#include "quiz-server/http/reply.h"
#include "quiz-server/metrics/exposition.h"
#include "quiz-server/routes/moderation_routes.h"
#include "quiz-server/routes/question_feed_route.h"
#include "quiz-server/routes/report_route.h"
#include "quiz-server/routes/request_methods.h"
#include "quiz-server/routes/score_routes.h"
#include "quiz-server/routes/stats_route.h"
#include "quiz-server/routes/suggestion_routes.h"
#include "quiz-server/routes/text_checks.h"
#include "quiz-server/storage/outage_log.h"

namespace velora::quiz_server {
namespace {

using Handler = void (*)(RouteContext&, const RouteRequest&, HttpReply&);

// Joins a script name, compared with what follows the base path, to its handler.
struct Route {
    std::string_view script;
    Handler handler;
    // Stores something or spends a rate-limit token (kontrol.php votes).
    bool writes;
};

constexpr Route kRoutes[] = {
    {protocol::kAddScoreScript, handleAddScore, true},
    {protocol::kDisplayScript, handleDisplay, false},
    {protocol::kSuggestionScript, handleSuggestion, true},
    {protocol::kModerationScript, handleModeration, true},
    {protocol::kQuestionsScript, handleQuestions, false},
    {protocol::kReportScript, handleReport, true},
    {protocol::kStatsScript, handleStats, true},
};

// The app of a query that is well formed and names a valid one; nullopt
// leaves the request, and the refusal it earns, to dispatch().
std::optional<std::string_view> validApp(const std::variant<Query, std::string>& parsed) {
    const Query* query = std::get_if<Query>(&parsed);
    // The view returned points into `parsed`, so the caller must keep that variable alive while it
    // uses the app.
    auto app = query ? query->get(protocol::kAppKey) : std::nullopt;
    if (!app || !isValidAppName(*app)) {
        return std::nullopt;
    }
    return app;
}

EngineConfig engineConfig(const ServerConfig& config) {
    return EngineConfig{config.host,    config.port,   config.tls,           config.ioThreads,
                        config.threads, config.limits, config.trustedProxies};
}

}  // namespace

// Gives the path exactly the slashes that joining and prefix tests rely on: "quiz" becomes
// "/quiz/". An empty path becomes "/" with the first step, and the second then adds nothing.
std::string normaliseBasePath(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.front() != '/') {
        out.insert(out.begin(), '/');
    }
    if (out.back() != '/') {
        out.push_back('/');
    }
    return out;
}

QuizServer::QuizServer(const ServerConfig& config, Storage& storage, std::string signingKey,
                       AccessLog* log)
    : config_(config),
      storage_(storage),
      metrics_(normaliseBasePath(config.basePath), normaliseBasePath(config.webPath)),
      context_(storage, std::move(signingKey), config.routes),
      site_(storage, config.routes.boardLength, config.maintainerPasswordFile,
            [this](HttpReply& res) {
                replyText(res, 200, metrics_.text(openConnections(), storage_));
                res.contentType = Exposition::kContentType;
            }) {
    config_.basePath = normaliseBasePath(config_.basePath);
    config_.webPath = normaliseBasePath(config_.webPath);
    displayPath_ = config_.basePath + std::string(protocol::kDisplayScript);
    addScorePath_ = config_.basePath + std::string(protocol::kAddScoreScript);
    ReplyObserver observer = [this, log](const HttpRequest& req, const HttpReply& res) {
        metrics_.replied(req, res, std::chrono::steady_clock::now());
        if (log) {
            log->write(req, res);
        }
    };
    LaterHandler later;
    if (storage.writesInBackground() && !context_.scoreLimiter->waits()) {
        later = [this](const HttpRequest& req, const Answer& answer) {
            return scoreInBackground(req, answer);
        };
    }
    engine_ = std::make_unique<HttpEngine>(
        engineConfig(config_),
        [this](const HttpRequest& req) {
            try {
                return dispatch(req);
            } catch (const DatabaseUnreachable&) {
                // The storage's outage log has it; a line per request would
                // flood the log while the database is down.
                HttpReply res;
                replyText(res, 500, shortBodyFor(500));
                return res;
            }
        },
        std::move(observer), [this](const HttpRequest& req) { return fromKeptBoard(req); },
        std::move(later));
}

QuizServer::~QuizServer() {
    // The engine's callbacks use the members, so it is stopped before they are destroyed.
    stop();
}

int QuizServer::bind() {
    try {
        port_ = engine_->bind();
    } catch (const std::exception& e) {
        // Adds the configured host and port, which the engine's own message may not name.
        throw std::runtime_error("cannot listen on " + config_.host + ":" +
                                 std::to_string(config_.port) + ": " + e.what());
    }
    return port_;
}

bool QuizServer::run() {
    return engine_->run();
}

void QuizServer::stop() {
    engine_->stop();
}

std::string QuizServer::url() const {
    return std::string(config_.tls ? "https://" : "http://") + config_.host + ":" +
           std::to_string(port_) + config_.basePath;
}

std::shared_ptr<const PreparedReply> QuizServer::fromKeptBoard(const HttpRequest& req) {
    if ((req.method != "GET" && req.method != "HEAD") || req.path != displayPath_) {
        return nullptr;
    }
    const auto parsed = Query::fromTarget(req.target);
    const auto app = validApp(parsed);
    if (!app) {
        return nullptr;
    }
    auto kept = context_.boards.find(*app, context_.storage.boardsGeneration());
    metrics_.boardLookedUp(kept != nullptr);
    return kept;
}

bool QuizServer::scoreInBackground(const HttpRequest& req, const Answer& answer) {
    if (req.method != "GET" || req.path != addScorePath_) {
        return false;
    }
    const auto parsed = Query::fromTarget(req.target);
    const auto app = validApp(parsed);
    // A community app's ceiling needs a read of its published questions,
    // which the I/O thread must not wait for.
    if (!app || protocol::questionsAppOf(*app)) {
        return false;
    }
    handleAddScoreLater(context_, RouteRequest{req, std::get<Query>(parsed), *app}, answer);
    return true;
}

HttpReply QuizServer::dispatch(const HttpRequest& req) {
    HttpReply res;
    if (SiteRoutes::takesPost(req.path) && req.method != "GET" && req.method != "HEAD") {
        if (req.method == "POST") {
            site_.handle(req, res);
        } else {
            replyText(res, 405, shortBodyFor(405));
            res.headers.emplace_back("Allow", "GET, HEAD, POST");
        }
        return res;
    }
    if (refusedMethod(req, res)) {
        return res;
    }
    if (config_.site &&
        (req.path.starts_with(config_.webPath) || req.path + '/' == config_.webPath)) {
        serveStatic(*config_.site, config_.webPath, req, res);
        return res;
    }
    const Route* route = nullptr;
    if (req.path.starts_with(config_.basePath)) {
        const std::string_view script = std::string_view(req.path).substr(config_.basePath.size());
        for (const Route& candidate : kRoutes) {
            if (script == candidate.script) {
                route = &candidate;
            }
        }
    }
    if (!route) {
        if (!site_.handle(req, res)) {
            replyText(res, 404, shortBodyFor(404));
        }
        return res;
    }
    if (route->writes && refusedHeadOfWrite(req, res)) {
        return res;
    }
    const auto parsed = Query::fromTarget(req.target);
    const Query* query = std::get_if<Query>(&parsed);
    const auto app = query ? query->get(protocol::kAppKey) : std::nullopt;
    if (!query) {
        replyText(res, 400, std::get<std::string>(parsed));
    } else if (!app) {
        replyText(res, 400, "missing app");
    } else if (!isValidAppName(*app)) {
        replyText(res, 400, "bad app");
    } else {
        route->handler(context_, RouteRequest{req, *query, *app}, res);
    }
    return res;
}

}  // namespace velora::quiz_server
