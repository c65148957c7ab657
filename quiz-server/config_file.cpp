/*
 * Splits configuration text into entries that carry their line number. Each pass cuts one line off
 * the front of the view, and the first malformed line ends the parse, its message replacing the
 * entries read so far. Repeated keys all stay, in file order.
 */
#include "quiz-server/config_file.h"

namespace velora::quiz_server {
namespace {

// Cutting '\r' as well lets files with CRLF line ends parse the same.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::variant<std::vector<ConfigEntry>, std::string> parseConfigText(std::string_view text) {
    std::vector<ConfigEntry> entries;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Only the first '=' splits: "a = b=c" has the value "b=c".
        const auto equals = line.find('=');
        const std::string_view key = trimmed(line.substr(0, equals));
        if (equals == std::string_view::npos || key.empty()) {
            return "line " + std::to_string(number) + ": expected key = value";
        }
        entries.push_back(
            {std::string(key), std::string(trimmed(line.substr(equals + 1))), number});
    }
    return entries;
}

}  // namespace velora::quiz_server
