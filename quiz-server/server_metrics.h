#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quiz-server/http/http_message.h"
#include "quiz-server/metrics/histogram.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// The server's figures for /metrics: requests by route and status, their
// latency, connections refused, the kept board's hits, rate-limit refusals
// and failed requests; the open connections and the storage's commits are
// read when scraped. Every reply passes here, on whatever thread made it, so
// each count is a relaxed atomic in a fixed table: no lock, no allocation.
class ServerMetrics {
  public:
    ServerMetrics(std::string basePath, std::string webPath);

    // For every reply, refusals of a connection included.
    void replied(const HttpRequest& req, const HttpReply& res,
                 std::chrono::steady_clock::time_point now);
    // A display.php for a valid app, answered from the kept board or not.
    void boardLookedUp(bool kept);

    // The scrape's text in the exposition format.
    std::string text(std::size_t openConnections, const Storage& storage) const;

  private:
    // Routes are a fixed set, never the path as sent, so no client can make
    // a series of its own.
    std::size_t routeOf(const std::string& path) const;

    static constexpr std::array<int, 17> kStatuses = {200, 204, 304, 400, 401, 403, 404, 405, 408,
                                                      409, 413, 414, 429, 431, 500, 502, 503};
    static constexpr std::size_t kStatusSlots = kStatuses.size() + 1;
    static constexpr std::size_t kRoutes = 16;

    const std::string basePath_;
    const std::string webPath_;
    std::array<std::array<std::atomic<std::uint64_t>, kStatusSlots>, kRoutes> requests_{};
    std::vector<std::unique_ptr<Histogram>> latency_;
    std::atomic<std::uint64_t> refusedConnections_{0};
    std::atomic<std::uint64_t> boardHits_{0};
    std::atomic<std::uint64_t> boardMisses_{0};
};

}  // namespace velora::quiz_server
