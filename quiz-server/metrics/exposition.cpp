#include "quiz-server/metrics/exposition.h"

#include <charconv>
#include <cmath>

namespace velora::quiz_server {
namespace {

// A label's value is quoted, with the backslash, the quote and the line end
// escaped; everything else goes as it is, UTF-8 included.
void appendLabelValue(std::string& out, std::string_view value) {
    out += '"';
    for (const char c : value) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

std::string metricNumber(double value) {
    if (std::isinf(value)) {
        return value > 0 ? "+Inf" : "-Inf";
    }
    if (std::isnan(value)) {
        return "NaN";
    }
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

void Exposition::family(std::string_view name, std::string_view type, std::string_view help) {
    text_ += "# HELP ";
    text_ += name;
    text_ += ' ';
    text_ += help;
    text_ += "\n# TYPE ";
    text_ += name;
    text_ += ' ';
    text_ += type;
    text_ += '\n';
}

void Exposition::line(std::string_view name, const MetricLabels& labels, const std::string& value) {
    text_ += name;
    if (!labels.empty()) {
        text_ += '{';
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i > 0) {
                text_ += ',';
            }
            text_ += labels[i].first;
            text_ += '=';
            appendLabelValue(text_, labels[i].second);
        }
        text_ += '}';
    }
    text_ += ' ';
    text_ += value;
    text_ += '\n';
}

void Exposition::sample(std::string_view name, const MetricLabels& labels, double value) {
    line(name, labels, metricNumber(value));
}

void Exposition::sample(std::string_view name, const MetricLabels& labels, std::uint64_t value) {
    line(name, labels, std::to_string(value));
}

void Exposition::histogram(std::string_view name, const MetricLabels& labels,
                           const Histogram::Snapshot& figures) {
    const std::string base(name);
    for (std::size_t i = 0; i < figures.cumulative.size(); ++i) {
        MetricLabels withBound = labels;
        withBound.emplace_back("le", i < figures.bounds.size() ? metricNumber(figures.bounds[i])
                                                               : std::string("+Inf"));
        line(base + "_bucket", withBound, std::to_string(figures.cumulative[i]));
    }
    line(base + "_sum", labels, metricNumber(figures.sum));
    line(base + "_count", labels, std::to_string(figures.cumulative.back()));
}

}  // namespace velora::quiz_server
