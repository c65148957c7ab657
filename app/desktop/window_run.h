#pragma once

#include <functional>
#include <memory>

#include "app/config.h"
#include "app/game_host.h"
#include "app/options.h"

namespace velora::app {

// The window's sound device, for HostOptions::audio.
std::function<std::unique_ptr<platform::AudioOut>(platform::Log&)> windowAudio(
    const Config& config);

// Plays the game in the SDL window, or a scenario script in it (for
// screenshots). The host's screens are loaded. Returns the process exit code.
int runInWindow(GameHost& host, const Options& options, const Config& config);

}  // namespace velora::app
