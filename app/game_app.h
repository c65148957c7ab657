#pragma once

#include "app/config.h"
#include "app/options.h"

namespace velora::app {

inline constexpr const char* kVersion = "1.0.0";

// Reads the settings, builds the services, the engine and the screens, and
// runs the game in the window or headless. Returns the process exit code.
int runGame(const Options& options);

}  // namespace velora::app
