#pragma once

#include <string>

#include "platform/scenario/frame_driver.h"
#include "platform/sdl/front_end.h"

namespace velora::platform::sdl {

// Runs a scenario's frames in the window, so that its screenshots work.
class SdlFrameDriver final : public scenario::FrameDriver {
  public:
    explicit SdlFrameDriver(SdlFrontEnd& frontEnd) : frontEnd_(frontEnd) {}
    void frame(double dt, const FrameInput& input) override {
        lastPresses_ = frontEnd_.step(dt, input);
    }
    bool screenshot(const std::string& path, std::string& error) override {
        return frontEnd_.screenshot(path, error);
    }

  private:
    SdlFrontEnd& frontEnd_;
};

}  // namespace velora::platform::sdl
