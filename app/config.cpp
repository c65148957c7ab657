#include "app/config.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "text/decimal.h"

namespace velora::app {
namespace {

std::string trim(std::string_view text) {
    // The carriage return counts as blank, so files with Windows line endings parse the same:
    // "mute = on\r" gives the value "on".
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool parseFraction(const std::string& text, double& out, double max) {
    const std::optional<double> value = text::parseDecimal(text);
    // The range test is written as a negated "inside" so that a NaN, which fails both comparisons,
    // is refused too.
    if (!value || !(*value >= 0 && *value <= max)) {
        return false;
    }
    out = *value;
    return true;
}

bool parseFlag(const std::string& text, bool& out) {
    if (text == "1" || text == "true" || text == "yes" || text == "on") {
        out = true;
        return true;
    }
    if (text == "0" || text == "false" || text == "no" || text == "off") {
        out = false;
        return true;
    }
    return false;
}

// True for an empty string as well; the caller checks the length.
bool isLowerHex(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool validServerUrl(const std::string& url) {
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    if (!scheme || url.back() != '/') {
        return false;
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#') {
            return false;
        }
    }
    const std::size_t hostStart = url.find("//") + 2;
    const std::string_view authority =
        std::string_view(url).substr(hostStart, url.find('/', hostStart) - hostStart);
    if (authority.find('@') != std::string_view::npos) {
        return false;
    }
    const std::size_t bracket = authority.starts_with('[') ? authority.find(']') : 0;
    if (bracket == std::string_view::npos) {
        return false;
    }
    const std::size_t colon = authority.find(':', bracket);
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || host == "[]") {
        return false;
    }
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) {
        return false;
    }
    int number = 0;
    for (char c : port) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 65535;
}

bool validSecretKey(const std::string& key) {
    if (key.size() != 14) {
        return false;
    }
    for (char c : key) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

namespace {

// Stores the value when it is valid; false (and nothing stored) otherwise.
using Setter = bool (*)(const std::string& value, Config& config);

// Accepts an empty value too, so "log_file =" clears the field.
template <std::string Config::*Field>
bool anyText(const std::string& value, Config& config) {
    config.*Field = value;
    return true;
}

template <std::string Config::*Field, bool (*Valid)(const std::string&)>
bool checkedText(const std::string& value, Config& config) {
    if (!Valid(value)) {
        return false;
    }
    config.*Field = value;
    return true;
}

template <bool Config::*Field>
bool flag(const std::string& value, Config& config) {
    return parseFlag(value, config.*Field);
}

// The limit is an int because it is a template argument: 1 for chances, 600 for the load time in
// seconds.
template <double Config::*Field, int Max>
bool fraction(const std::string& value, Config& config) {
    return parseFraction(value, config.*Field, Max);
}

bool validAdAppKey(const std::string& key) {
    return key.size() == 48 && isLowerHex(key);
}

bool validStoreLink(const std::string& link) {
    return link.starts_with("https://");
}

template <int Config::*Field, int Max>
bool wholeSeconds(const std::string& value, Config& config) {
    if (value.empty() || value.size() > 6 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int seconds = std::stoi(value);
    if (seconds < 1 || seconds > Max) {
        return false;
    }
    config.*Field = seconds;
    return true;
}

// Has its own setter because the field is a path, while the text templates take only string
// fields.
bool storePath(const std::string& value, Config& config) {
    config.storePath = value;
    return true;
}

struct Setting {
    std::string_view key;
    Setter set;
};

constexpr Setting kSettings[] = {
    {"server_url", checkedText<&Config::serverUrl, validServerUrl>},
    {"secret_key", checkedText<&Config::secretKey, validSecretKey>},
    {"ca_file", anyText<&Config::caFile>},
    {"ad_app_key", checkedText<&Config::adAppKey, validAdAppKey>},
    {"store_link", checkedText<&Config::storeLink, validStoreLink>},
    {"log_file", anyText<&Config::logFile>},
    {"store_file", storePath},
    {"mute", flag<&Config::mute>},
    {"fullscreen", flag<&Config::fullscreen>},
    {"ad_fill", fraction<&Config::adFill, 1>},
    {"ad_load_seconds", fraction<&Config::adLoadSeconds, 600>},
    {"ad_show_failure", fraction<&Config::adShowFailure, 1>},
    {"request_stall_seconds", wholeSeconds<&Config::requestStallSeconds, 3600>},
    {"request_total_seconds", wholeSeconds<&Config::requestTotalSeconds, 3600>},
};

}  // namespace

std::vector<ConfigProblem> applyConfigText(const std::string& text, Config& config) {
    std::vector<ConfigProblem> problems;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so the number reported matches the
        // one an editor shows.
        ++number;
        const std::string line = trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Only the first "=" splits the line, so a link ending in "?id=x" keeps its own. A "#"
        // further along is part of the value, not a comment.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            problems.push_back({number, "not a key = value line"});
            continue;
        }
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string value = trim(std::string_view(line).substr(eq + 1));
        // Lines apply in order, so when a key appears twice the last valid value wins.
        const auto setting = std::find_if(std::begin(kSettings), std::end(kSettings),
                                          [&key](const Setting& s) { return s.key == key; });
        if (setting == std::end(kSettings)) {
            problems.push_back({number, "unknown setting \"" + key + "\""});
        } else if (!setting->set(value, config)) {
            // The value of secret_key is never repeated, not even when it is wrong.
            problems.push_back({number, "bad value for " + key});
        }
    }
    return problems;
}

std::filesystem::path defaultConfigPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules call for an absolute path, so a relative or empty value is passed over in
    // favour of HOME.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "velora" / "velora.conf";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".config" / "velora" / "velora.conf";
    }
    return std::filesystem::temp_directory_path() / "velora" / "velora.conf";
}

}  // namespace velora::app
