#pragma once

#include "app/config.h"
#include "app/options.h"
#include "app/screens/screens.h"

namespace velora::platform {
class LinkOpener;
class Log;
class Random;
class SettingsStore;
namespace ads {
class LocalAdNetwork;
}
}  // namespace velora::platform

namespace velora::app {

// Everything a window run needs that the app made before choosing a front end.
struct RunServices {
    platform::Log& log;
    platform::Random& random;
    platform::SettingsStore& store;
    platform::LinkOpener& links;
    platform::ads::LocalAdNetwork& ads;
};

// Plays the game in the SDL window, or a scenario script in it (for
// screenshots). Returns the process exit code.
int runInWindow(const Options& options, const Config& config, const ScreenContext& context,
                RunServices services);

}  // namespace velora::app
