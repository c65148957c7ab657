#include "platform/web/browser_device.h"

#include "platform/web/browser_calls.h"

namespace velora::platform::web {

bool BrowserVibrationHost::setUp() {
    if (state_ == State::NotLooked) {
        state_ = vw_vibration_available() != 0 ? State::Found : State::Missing;
    }
    return state_ == State::Found;
}

void BrowserVibrationHost::vibrate(std::int64_t milliseconds) {
    vw_vibrate(static_cast<double>(milliseconds));
}

void BrowserLinkOpener::open(const std::string& url) {
    // The game offers https links only; anything else never leaves the page.
    if (url.starts_with("https://")) {
        vw_open_link(url.c_str());
    }
}

}  // namespace velora::platform::web
