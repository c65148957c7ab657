#pragma once

#include <string>
#include <vector>

#include "app/config.h"
#include "app/options.h"

namespace velora::app {

// The settings a run starts with: the default settings file, then each
// --config file, then the command line.
struct StartupSettings {
    Config config;
    // What was skipped or is missing, for the log once it exists.
    std::vector<std::string> warnings;
    // A value the player named on the command line that cannot be used (a
    // --config or --ca-file that cannot be read, a --server-url that is no
    // server address): the game does not start. Empty when all is well.
    std::string error;
};

// Problems of the default file are warnings, since the player did not name
// it on this command line; a file or address named there must be usable.
StartupSettings readStartupSettings(const Options& options);

// The keys the server gave out that are missing: the game runs, but without
// advertisements or without a score the server takes.
void addMissingKeyWarnings(StartupSettings& settings);

}  // namespace velora::app
