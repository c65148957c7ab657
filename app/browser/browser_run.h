#pragma once

#include <cstdint>
#include <string>

#include "app/config.h"
#include "app/game_host.h"
#include "app/startup_settings.h"
#include "platform/web/web_front_end.h"

namespace velora::app {

// The game's settings in the browser: the text the page hands over, in the
// settings file's form (the server's address as the page was served from
// it, the keys the server wrote for the page), with what was skipped or is
// missing, for the log once it exists. Nothing in it stops the game.
StartupSettings browserSettings(const std::string& settingsText);

// A browser's host: its storage, fetch, new tabs, vibration and Web Audio,
// and the local ad network on the frame loop's clock, since the page has
// no threads; every log line goes to the console. A scripted run records
// vibrations instead and logs links.
enum class BrowserRunKind { Game, Script };
HostOptions browserHostOptions(const Config& config, std::uint64_t seed, BrowserRunKind kind);

// The front end's colours and keys: 1-4 and A-D answer, Enter sends the
// form that shows (the phone keyboard's send key too).
platform::web::WebFrontEndOptions browserFrontEndOptions();

}  // namespace velora::app
