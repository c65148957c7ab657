#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velora::quiz_server {

struct ConfigEntry {
    std::string key;
    std::string value;
    int line = 0;
};

// A line the reader could not take, for the message that names it.
struct ConfigError {
    int line = 0;
    std::string reason;
};

// The `key = value` lines of a configuration file, blanks around both cut.
// Blank lines and lines whose first character past the blanks is `#` are
// skipped, and so is a `#` after a blank and all that follows it, so a value
// may carry a comment of its own (`port = 8443  # the default`).
std::variant<std::vector<ConfigEntry>, ConfigError> parseConfigText(std::string_view text);

}  // namespace velora::quiz_server
