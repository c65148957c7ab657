#pragma once

#include <cstdint>
#include <string>

#include "platform/link_opener.h"
#include "platform/vibration/vibration_host.h"

namespace velora::platform::web {

// The phone's vibration through the browser's vibration call: the third
// host beside Android's and the desktop's none. Browsers without the call
// (desktop Safari, Firefox on a desktop) have no service.
class BrowserVibrationHost final : public VibrationHost {
  public:
    bool setUp() override;
    void vibrate(std::int64_t milliseconds) override;

  private:
    enum class State { NotLooked, Found, Missing };
    State state_ = State::NotLooked;
};

// Opens a link in a new tab, which keeps the game's own page where it is.
class BrowserLinkOpener final : public LinkOpener {
  public:
    void open(const std::string& url) override;
};

}  // namespace velora::platform::web
