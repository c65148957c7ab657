#pragma once

#include <string_view>

#include "platform/log.h"

namespace velora::platform::web {

// A log line to the browser's console at its level's own call (debug, info,
// warn, error), so the console's filters by level work on the game's lines.
void toConsole(LogLevel level, std::string_view line);

}  // namespace velora::platform::web
