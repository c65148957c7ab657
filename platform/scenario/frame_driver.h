#pragma once

#include <string>

#include "platform/engine.h"

namespace velora::platform::scenario {

// Runs frames for the scenario runner: the headless one calls the engine
// directly, the SDL front end also draws and can save what it drew.
class FrameDriver {
  public:
    virtual ~FrameDriver() = default;
    virtual void frame(double dt, const FrameInput& input) = 0;
    // Saves the last drawn frame; false with a reason when it cannot.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    // Results of the presses of the latest frame, in input order.
    const std::vector<PressResult>& lastPresses() const { return lastPresses_; }

  protected:
    std::vector<PressResult> lastPresses_;
};

class HeadlessDriver final : public FrameDriver {
  public:
    explicit HeadlessDriver(Engine& engine) : engine_(engine) {}
    void frame(double dt, const FrameInput& input) override {
        lastPresses_ = engine_.runFrame(dt, input);
    }
    bool screenshot(const std::string&, std::string& error) override {
        error = "screenshots need the window front end (run without --headless)";
        return false;
    }

  private:
    Engine& engine_;
};

}  // namespace velora::platform::scenario
