#pragma once

#include "app/config.h"
#include "app/options.h"
#include "app/version.h"

namespace velora::app {

// Reads the settings, builds the services, the engine and the screens, and
// runs the game in the window or headless. Returns the process exit code.
int runGame(const Options& options);

}  // namespace velora::app
