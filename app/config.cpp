#include "app/config.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace velora::app {
namespace {

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool parseFraction(const std::string& text, double& out, double max) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= max)) {
        return false;
    }
    out = value;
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
    const std::size_t hostStart = url.find("//") + 2;
    if (!scheme || url.size() <= hostStart || url.back() != '/') {
        return false;
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#') {
            return false;
        }
    }
    return true;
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

std::vector<ConfigProblem> applyConfigText(const std::string& text, Config& config) {
    std::vector<ConfigProblem> problems;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            problems.push_back({number, "not a key = value line"});
            continue;
        }
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string value = trim(std::string_view(line).substr(eq + 1));
        bool ok = true;
        if (key == "server_url") {
            ok = validServerUrl(value);
            if (ok) {
                config.serverUrl = value;
            }
        } else if (key == "secret_key") {
            ok = validSecretKey(value);
            if (ok) {
                config.secretKey = value;
            }
        } else if (key == "ca_file") {
            config.caFile = value;
        } else if (key == "ad_app_key") {
            ok = value.size() == 48 && isLowerHex(value);
            if (ok) {
                config.adAppKey = value;
            }
        } else if (key == "store_link") {
            ok = value.starts_with("https://");
            if (ok) {
                config.storeLink = value;
            }
        } else if (key == "log_file") {
            config.logFile = value;
        } else if (key == "store_file") {
            config.storePath = value;
        } else if (key == "mute") {
            ok = parseFlag(value, config.mute);
        } else if (key == "fullscreen") {
            ok = parseFlag(value, config.fullscreen);
        } else if (key == "ad_fill") {
            ok = parseFraction(value, config.adFill, 1);
        } else if (key == "ad_load_seconds") {
            ok = parseFraction(value, config.adLoadSeconds, 600);
        } else if (key == "ad_show_failure") {
            ok = parseFraction(value, config.adShowFailure, 1);
        } else {
            problems.push_back({number, "unknown setting \"" + key + "\""});
            continue;
        }
        if (!ok) {
            // The value of secret_key is never repeated, not even when it is wrong.
            problems.push_back({number, "bad value for " + key});
        }
    }
    return problems;
}

std::filesystem::path defaultConfigPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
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
