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

// A `#` right after a blank starts a comment; one inside a word does not, so
// a value such as a URL's fragment keeps it.
std::string_view withoutComment(std::string_view line) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

}  // namespace

std::variant<std::vector<ConfigEntry>, ConfigError> parseConfigText(std::string_view text) {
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
        const std::string_view content = withoutComment(line);
        const auto equals = content.find('=');
        const std::string_view key = trimmed(content.substr(0, equals));
        if (equals == std::string_view::npos || key.empty()) {
            return ConfigError{number, "expected key = value"};
        }
        entries.push_back(
            {std::string(key), std::string(trimmed(content.substr(equals + 1))), number});
    }
    return entries;
}

}  // namespace velora::quiz_server
