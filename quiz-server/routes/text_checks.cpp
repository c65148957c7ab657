#include "quiz-server/routes/text_checks.h"

#include <limits>

namespace velora::quiz_server {
namespace {

constexpr std::size_t kMaxAppLength = 32;

}  // namespace

bool isValidAppName(std::string_view app) {
    if (app.empty() || app.size() > kMaxAppLength) {
        return false;
    }
    for (const char c : app) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::optional<long long> parseDigits(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int> parseInt32(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const auto magnitude = parseDigits(text, 10);
    if (!magnitude) {
        return std::nullopt;
    }
    const long long value = negative ? -*magnitude : *magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace velora::quiz_server
