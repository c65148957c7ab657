#include "platform/web/browser_console.h"

#include <string>

#include "platform/web/browser_calls.h"

namespace velora::platform::web {

void toConsole(LogLevel level, std::string_view line) {
    vw_console(static_cast<int>(level), std::string(line).c_str());
}

}  // namespace velora::platform::web
