#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "quiz-server/storage/postgres/pg_pool.h"
#include "quiz-server/storage/request_limiter.h"

namespace velora::quiz_server {

// The token bucket of RateLimiter, kept in the database so every instance
// that shares it counts the same requests: N a minute per client address and
// endpoint, in bursts of up to N. 0 means no limit.
class SharedRateLimiter final : public RequestLimiter {
  public:
    SharedRateLimiter(PgPool& pool, std::string endpoint, int perMinute)
        : pool_(pool), endpoint_(std::move(endpoint)), perMinute_(perMinute) {}

    bool allow(std::string_view address) override;
    bool waits() const override { return true; }

  private:
    // Buckets idle for a minute are full again and go, at most once a minute.
    void forgetFullBuckets();

    PgPool& pool_;
    const std::string endpoint_;
    const int perMinute_;
    std::atomic<std::int64_t> nextPrune_{0};
};

}  // namespace velora::quiz_server
