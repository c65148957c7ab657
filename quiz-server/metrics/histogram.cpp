#include "quiz-server/metrics/histogram.h"

#include <algorithm>

namespace velora::quiz_server {

Histogram::Histogram(std::span<const double> bounds)
    : bounds_(bounds.begin(), bounds.end()),
      buckets_(std::make_unique<std::atomic<std::uint64_t>[]>(bounds.size() + 1)) {}

void Histogram::observe(double value) {
    const auto bucket = static_cast<std::size_t>(
        std::lower_bound(bounds_.begin(), bounds_.end(), value) - bounds_.begin());
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    sum_.fetch_add(value, std::memory_order_relaxed);
}

// The buckets are read one by one while others add to them, so a snapshot
// may be a few observations apart from the sum; a scrape is a sample anyway,
// and each figure only grows.
Histogram::Snapshot Histogram::snapshot() const {
    Snapshot out{bounds_, {}, sum_.load(std::memory_order_relaxed)};
    std::uint64_t running = 0;
    for (std::size_t i = 0; i <= bounds_.size(); ++i) {
        running += buckets_[i].load(std::memory_order_relaxed);
        out.cumulative.push_back(running);
    }
    return out;
}

}  // namespace velora::quiz_server
