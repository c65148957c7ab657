// quiz-server/metrics: counters and histograms that threads update without a
// lock, and their text in the exposition format metrics scrapers read.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace velora::quiz_server {

// Observations counted into fixed buckets, each bucket an upper bound, as a
// scraper reads them (cumulative, with their sum and count). Observing is a
// few relaxed atomic adds, so a hot path may do it on every request.
class Histogram {
  public:
    // `bounds` ascending; an observation above the last falls in +Inf only.
    explicit Histogram(std::span<const double> bounds);

    void observe(double value);

    struct Snapshot {
        std::vector<double> bounds;
        // How many observations are at most each bound, then the count of all.
        std::vector<std::uint64_t> cumulative;
        double sum = 0;
    };
    Snapshot snapshot() const;

  private:
    const std::vector<double> bounds_;
    // One more than the bounds: the last is above every bound.
    std::unique_ptr<std::atomic<std::uint64_t>[]> buckets_;
    std::atomic<double> sum_{0};
};

}  // namespace velora::quiz_server
