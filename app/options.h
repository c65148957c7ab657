#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velora::app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool mute = false;
    // Every log line on standard error, not only warnings and errors.
    bool verbose = false;
    // Read after the default settings file, in order; later ones win.
    std::vector<std::string> configFiles;
    // Set when the command line names one, also to the empty text.
    std::optional<std::string> serverUrl;
    std::string caFile;
    std::string storeFile;
    std::string scenario;
    std::optional<std::uint64_t> seed;
};

struct ParsedOptions {
    Options options;
    // Empty when the command line was understood.
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);

const char* usageText();

}  // namespace velora::app
