#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz-server/metrics/histogram.h"

namespace velora::quiz_server {

using MetricLabels = std::vector<std::pair<std::string_view, std::string>>;

// The text of a scrape in the exposition format (version 0.0.4): each
// family's HELP and TYPE once, then its samples, which must follow it.
class Exposition {
  public:
    static constexpr std::string_view kContentType = "text/plain; version=0.0.4; charset=utf-8";

    // `type` is counter, gauge or histogram.
    void family(std::string_view name, std::string_view type, std::string_view help);
    void sample(std::string_view name, const MetricLabels& labels, double value);
    void sample(std::string_view name, const MetricLabels& labels, std::uint64_t value);
    // A histogram's buckets, sum and count, under the family `name`.
    void histogram(std::string_view name, const MetricLabels& labels,
                   const Histogram::Snapshot& figures);

    const std::string& text() const { return text_; }

  private:
    void line(std::string_view name, const MetricLabels& labels, const std::string& value);

    std::string text_;
};

// A value as the format writes it: shortest round trip, +Inf for infinity.
std::string metricNumber(double value);

}  // namespace velora::quiz_server
