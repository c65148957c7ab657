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

// The `key = value` lines of a configuration file, blanks around both cut.
// Blank lines and lines whose first character past the blanks is `#` are
// skipped. A line of any other form gives the message that names it.
std::variant<std::vector<ConfigEntry>, std::string> parseConfigText(std::string_view text);

}  // namespace velora::quiz_server
