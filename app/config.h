#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velora::app {

// The game's settings, read from a `key = value` file (see README) and then
// overridden from the command line. Unknown keys and bad values are reported
// and skipped; nothing in the file can stop the game from starting.
struct Config {
    std::string serverUrl = "https://quiz.velora.example/dorvak/";
    // Signing key shared with the quiz server; never logged or shown.
    std::string secretKey;
    std::string caFile;
    // Identifies the game to the ad network; without one no ad loads.
    std::string adAppKey;
    std::string storeLink = "https://apps.example.com/store/apps/details?id=tr.velora.quiz";
    std::string logFile;
    std::filesystem::path storePath;
    bool mute = false;
    bool fullscreen = false;
    // Local ad network: chance that an advertisement loads, seconds until it
    // does, chance that showing one fails.
    double adFill = 1.0;
    double adLoadSeconds = 2.0;
    double adShowFailure = 0.0;
    // A request that moves less than a byte a second for this long, or runs
    // longer than the total, fails as a lost connection does.
    int requestStallSeconds = 20;
    int requestTotalSeconds = 120;
};

struct ConfigProblem {
    int line;
    std::string message;
};

// Applies the text of a settings file to `config`; returns what was skipped.
std::vector<ConfigProblem> applyConfigText(const std::string& text, Config& config);

// The settings file under the user's XDG config directory.
std::filesystem::path defaultConfigPath();

// An http:// or https:// address with a host, a port (if any) from 1 to
// 65535, and a path ending in "/"; nothing a URL may not carry as it is.
bool validServerUrl(const std::string& url);
bool validSecretKey(const std::string& key);

}  // namespace velora::app
