#include "quiz-server/quiz_server.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <thread>

#include "protocol/endpoints.h"
#include "quiz-server/moderation_routes.h"
#include "quiz-server/reply.h"
#include "quiz-server/score_routes.h"
#include "quiz-server/suggestion_routes.h"
#include "quiz-server/text_checks.h"

namespace velora::quiz_server {
namespace {

using Handler = void (*)(RouteContext&, const RouteRequest&, httplib::Response&);

struct Route {
    std::string_view script;
    Handler handler;
};

constexpr Route kRoutes[] = {
    {protocol::kAddScoreScript, handleAddScore},
    {protocol::kDisplayScript, handleDisplay},
    {protocol::kSuggestionScript, handleSuggestion},
    {protocol::kModerationScript, handleModeration},
};

std::unique_ptr<httplib::Server> makeHttpServer(const ServerConfig& config) {
    if (!config.tls) {
        return std::make_unique<httplib::Server>();
    }
    auto server = std::make_unique<httplib::SSLServer>(config.tls->certificate.c_str(),
                                                       config.tls->privateKey.c_str());
    if (!server->is_valid()) {
        throw std::runtime_error("cannot load the TLS certificate or its private key");
    }
    return server;
}

}  // namespace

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
      context_(storage, std::move(signingKey), config.routes),
      log_(log),
      http_(makeHttpServer(config)) {
    config_.basePath = normaliseBasePath(config_.basePath);
    const int threads = config_.threads > 0 ? config_.threads : 1;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Replies are a few bytes; without this, Nagle's algorithm and delayed ACKs
    // hold each keep-alive reply back for tens of milliseconds.
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_max_count(1000);
    http_->set_keep_alive_timeout(5);
    http_->set_read_timeout(5);
    http_->set_write_timeout(5);
    // Every route is a GET; a body is never needed.
    http_->set_payload_max_length(1024);

    http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (req.target.size() > config_.maxRequestBytes) {
            replyText(res, 414, shortBodyFor(414));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->Get(".*",
               [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); });
    http_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            replyText(res, res.status, shortBodyFor(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_->set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "quiz-server: %s failed: %s\n", req.path.c_str(), e.what());
            } catch (...) {
                std::fprintf(stderr, "quiz-server: %s failed\n", req.path.c_str());
            }
            replyText(res, 500, shortBodyFor(500));
        });
    if (log_) {
        http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            log_->write(req, res);
        });
    }
}

QuizServer::~QuizServer() {
    stop();
}

int QuizServer::bind() {
    if (config_.port == 0) {
        port_ = http_->bind_to_any_port(config_.host);
    } else if (http_->bind_to_port(config_.host, config_.port)) {
        port_ = config_.port;
    }
    if (port_ <= 0) {
        throw std::runtime_error("cannot listen on " + config_.host + ":" +
                                 std::to_string(config_.port));
    }
    return port_;
}

bool QuizServer::run() {
    runCalled_ = true;
    if (stopRequested_) {
        return true;
    }
    const bool ok = http_->listen_after_bind();
    runFinished_ = true;
    return ok;
}

void QuizServer::stop() {
    stopRequested_ = true;
    if (!runCalled_) {
        return;
    }
    // The library ignores stop() until its accept loop has started.
    while (!http_->is_running() && !runFinished_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    http_->stop();
}

std::string QuizServer::url() const {
    return std::string(config_.tls ? "https://" : "http://") + config_.host + ":" +
           std::to_string(port_) + config_.basePath;
}

void QuizServer::dispatch(const httplib::Request& req, httplib::Response& res) {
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
        return replyText(res, 404, shortBodyFor(404));
    }
    const auto parsed = Query::fromTarget(req.target);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        return replyText(res, 400, *error);
    }
    const Query& query = std::get<Query>(parsed);
    const auto app = query.get(protocol::kAppKey);
    if (!app) {
        return replyText(res, 400, "missing app");
    }
    if (!isValidAppName(*app)) {
        return replyText(res, 400, "bad app");
    }
    route->handler(context_, RouteRequest{req, query, *app}, res);
}

}  // namespace velora::quiz_server
