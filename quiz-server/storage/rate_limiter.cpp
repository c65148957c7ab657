#include "quiz-server/storage/rate_limiter.h"

#include <algorithm>

namespace velora::quiz_server {
namespace {

constexpr std::size_t kFirstPrune = 4096;

}  // namespace

RateLimiter::RateLimiter(int perMinute, Clock clock)
    : perMinute_(perMinute), clock_(std::move(clock)), pruneAbove_(kFirstPrune) {}

bool RateLimiter::allow(std::string_view address) {
    if (perMinute_ <= 0) {
        return true;
    }
    const auto now = clock_();
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(std::string(address));
    if (it == buckets_.end()) {
        if (buckets_.size() >= pruneAbove_) {
            forgetFullBuckets(now);
        }
        it = buckets_.emplace(std::string(address), Bucket{double(perMinute_), now}).first;
    }
    Bucket& bucket = it->second;
    const std::chrono::duration<double> elapsed = now - bucket.updated;
    bucket.tokens =
        std::min<double>(perMinute_, bucket.tokens + elapsed.count() * perMinute_ / 60.0);
    bucket.updated = now;
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

std::size_t RateLimiter::trackedAddresses() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

// A bucket idle for a minute is full again and behaves like a new one, so it can
// go. The threshold grows with the live set so pruning stays rare.
void RateLimiter::forgetFullBuckets(std::chrono::steady_clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) {
        return now - entry.second.updated >= std::chrono::minutes(1);
    });
    pruneAbove_ = std::max(kFirstPrune, buckets_.size() * 2);
}

}  // namespace velora::quiz_server
