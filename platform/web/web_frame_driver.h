#pragma once

#include <emscripten/emscripten.h>

#include <string>

#include "platform/http/http_client.h"
#include "platform/scenario/frame_driver.h"
#include "platform/web/browser_calls.h"
#include "platform/web/web_front_end.h"

namespace velora::platform::web {

// Runs a scenario's frames in the browser's front end, so they are drawn
// and its screenshots work. A script runs in one go, so while requests are
// in flight each frame gives the page's event loop a moment, in which fetch
// answers arrive: the program must be linked with emscripten's ASYNCIFY.
class WebFrameDriver final : public scenario::FrameDriver {
  public:
    WebFrameDriver(WebFrontEnd& frontEnd, const HttpClient& http)
        : frontEnd_(frontEnd), http_(http) {}

    void frame(double dt, const FrameInput& input) override {
        lastPresses_ = frontEnd_.step(dt, input);
        if (http_.inFlight() > 0) {
            emscripten_sleep(1);
        }
    }
    bool screenshot(const std::string& path, std::string& error) override {
        frontEnd_.screenshot(path);
        // A page that takes the screenshot itself needs the drawn frame on
        // screen, so the script waits for it.
        for (int waited = 0; vw_screenshot_pending() != 0; waited += 10) {
            if (waited > kScreenshotWait) {
                error = "the page took no screenshot";
                return false;
            }
            emscripten_sleep(10);
        }
        return true;
    }

  private:
    static constexpr int kScreenshotWait = 20000;

    WebFrontEnd& frontEnd_;
    const HttpClient& http_;
};

}  // namespace velora::platform::web
