#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "quiz-server/storage/request_limiter.h"

namespace velora::quiz_server {

// Allows each client address `perMinute` requests a minute, with bursts of up
// to that many (a token bucket that refills continuously). 0 means no limit.
// The buckets live in this process.
class RateLimiter final : public RequestLimiter {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RateLimiter(int perMinute, Clock clock = std::chrono::steady_clock::now);

    bool allow(std::string_view address) override;

    std::size_t trackedAddresses() const;

  private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point updated;
    };

    void forgetFullBuckets(std::chrono::steady_clock::time_point now);

    const int perMinute_;
    const Clock clock_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::size_t pruneAbove_;
};

}  // namespace velora::quiz_server
