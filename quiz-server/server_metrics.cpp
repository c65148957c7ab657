#include "quiz-server/server_metrics.h"

#include <algorithm>

#include "protocol/endpoints.h"
#include "quiz-server/metrics/exposition.h"

namespace velora::quiz_server {
namespace {

constexpr std::string_view kRouteNames[] = {
    protocol::kAddScoreScript,
    protocol::kDisplayScript,
    protocol::kSuggestionScript,
    protocol::kModerationScript,
    protocol::kQuestionsScript,
    protocol::kReportScript,
    protocol::kStatsScript,
    "/",
    "/healthz",
    "/maintainer",
    "/maintainer/approved.json",
    "/maintainer/questions",
    "/maintainer/stats",
    "/metrics",
    "web",
    "other",
};
constexpr std::size_t kScripts = 7;
constexpr std::size_t kWebRoute = 14;
constexpr std::size_t kOtherRoute = 15;

// From a kept board on the I/O thread (tens of microseconds) to a write that
// waits for a slow sync or a request timeout.
constexpr double kLatencyBounds[] = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                     0.05,   0.1,     0.25,   0.5,   1,      2.5,   5,    10};

}  // namespace

ServerMetrics::ServerMetrics(std::string basePath, std::string webPath)
    : basePath_(std::move(basePath)), webPath_(std::move(webPath)) {
    static_assert(std::size(kRouteNames) == kRoutes);
    for (std::size_t i = 0; i < kRoutes; ++i) {
        latency_.push_back(std::make_unique<Histogram>(kLatencyBounds));
    }
}

std::size_t ServerMetrics::routeOf(const std::string& path) const {
    if (path.starts_with(basePath_)) {
        const std::string_view script = std::string_view(path).substr(basePath_.size());
        for (std::size_t i = 0; i < kScripts; ++i) {
            if (script == kRouteNames[i]) {
                return i;
            }
        }
        return kOtherRoute;
    }
    if (path.starts_with(webPath_) || path + '/' == webPath_) {
        return kWebRoute;
    }
    for (std::size_t i = kScripts; i < kWebRoute; ++i) {
        if (path == kRouteNames[i]) {
            return i;
        }
    }
    return kOtherRoute;
}

void ServerMetrics::replied(const HttpRequest& req, const HttpReply& res,
                            std::chrono::steady_clock::time_point now) {
    // A connection refused before any request was read: the engine's busy
    // reply names no method.
    if (req.method == "-") {
        refusedConnections_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const std::size_t route = routeOf(req.path);
    const auto status = std::find(kStatuses.begin(), kStatuses.end(), res.status);
    requests_[route][static_cast<std::size_t>(status - kStatuses.begin())].fetch_add(
        1, std::memory_order_relaxed);
    if (req.started != std::chrono::steady_clock::time_point{}) {
        latency_[route]->observe(std::chrono::duration<double>(now - req.started).count());
    }
}

void ServerMetrics::boardLookedUp(bool kept) {
    (kept ? boardHits_ : boardMisses_).fetch_add(1, std::memory_order_relaxed);
}

std::string ServerMetrics::text(std::size_t openConnections, const Storage& storage) const {
    Exposition out;
    const auto statusText = [](std::size_t slot) {
        return slot < kStatuses.size() ? std::to_string(kStatuses[slot]) : std::string("other");
    };
    out.family("quiz_server_requests_total", "counter", "Requests answered, by route and status.");
    std::uint64_t failed = 0;
    for (std::size_t route = 0; route < kRoutes; ++route) {
        for (std::size_t slot = 0; slot < kStatusSlots; ++slot) {
            const std::uint64_t count = requests_[route][slot].load(std::memory_order_relaxed);
            if (count > 0) {
                out.sample(
                    "quiz_server_requests_total",
                    {{"route", std::string(kRouteNames[route])}, {"status", statusText(slot)}},
                    count);
            }
            if (slot < kStatuses.size() && kStatuses[slot] == 500) {
                failed += count;
            }
        }
    }
    out.family("quiz_server_request_duration_seconds", "histogram",
               "From a request's first byte to its reply, by route.");
    for (std::size_t route = 0; route < kRoutes; ++route) {
        out.histogram("quiz_server_request_duration_seconds",
                      {{"route", std::string(kRouteNames[route])}}, latency_[route]->snapshot());
    }
    out.family("quiz_server_rate_limit_refusals_total", "counter",
               "Requests refused by a rate limit (429), by route.");
    for (std::size_t route = 0; route < kRoutes; ++route) {
        const auto slot = static_cast<std::size_t>(
            std::find(kStatuses.begin(), kStatuses.end(), 429) - kStatuses.begin());
        out.sample("quiz_server_rate_limit_refusals_total",
                   {{"route", std::string(kRouteNames[route])}},
                   requests_[route][slot].load(std::memory_order_relaxed));
    }
    out.family("quiz_server_storage_errors_total", "counter",
               "Requests whose storage failed them (answered 500).");
    out.sample("quiz_server_storage_errors_total", {}, failed);
    out.family("quiz_server_open_connections", "gauge", "Connections open now.");
    out.sample("quiz_server_open_connections", {}, static_cast<std::uint64_t>(openConnections));
    out.family("quiz_server_refused_connections_total", "counter",
               "Connections refused over the connection limits.");
    out.sample("quiz_server_refused_connections_total", {},
               refusedConnections_.load(std::memory_order_relaxed));
    out.family("quiz_server_board_cache_hits_total", "counter",
               "display.php requests answered from the kept board.");
    out.sample("quiz_server_board_cache_hits_total", {},
               boardHits_.load(std::memory_order_relaxed));
    out.family("quiz_server_board_cache_misses_total", "counter",
               "display.php requests whose board had to be read.");
    out.sample("quiz_server_board_cache_misses_total", {},
               boardMisses_.load(std::memory_order_relaxed));
    if (const auto commits = storage.commitFigures()) {
        out.family("quiz_server_commit_batch_size", "histogram", "Writes that shared one commit.");
        out.histogram("quiz_server_commit_batch_size", {}, commits->batchSize);
        out.family("quiz_server_commit_sync_seconds", "histogram",
                   "Time a shared commit took, its sync included.");
        out.histogram("quiz_server_commit_sync_seconds", {}, commits->syncSeconds);
    }
    return out.text();
}

}  // namespace velora::quiz_server
