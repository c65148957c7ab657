#pragma once

#include <cstdint>
#include <vector>

#include "platform/ads/local_ad_network.h"
#include "platform/scenario/frame_driver.h"
#include "platform/vibration/vibration_host.h"

namespace velora::community {
struct Community;
}

namespace velora::app {

// Keeps the vibrations a scripted run asked for, so a script can check them.
class RecordingVibration final : public platform::VibrationHost {
  public:
    bool setUp() override { return true; }
    void vibrate(std::int64_t milliseconds) override { requests_.push_back(milliseconds); }
    std::vector<std::int64_t> take() { return std::exchange(requests_, {}); }

  private:
    std::vector<std::int64_t> requests_;
};

// A scripted run's frames: the local ad network's clock moves with the
// script's time, so a script decides when advertisements load, finish and
// close; it moves also while an advertisement holds the game clock still.
// Any part may be missing (an SDK brought by a test, no recording, a run
// given no server and so no players' questions).
class ScriptedDriver final : public platform::scenario::FrameDriver {
  public:
    ScriptedDriver(platform::scenario::FrameDriver& inner, platform::ads::LocalAdNetwork* ads,
                   RecordingVibration* vibration, community::Community* community = nullptr)
        : inner_(inner), ads_(ads), vibration_(vibration), community_(community) {}

    void frame(double dt, const platform::FrameInput& input) override {
        // Events due now are raised (and posted to the main loop) before the
        // frame, so the frame that follows sees them.
        if (ads_ != nullptr) {
            ads_->advance(dt);
        }
        inner_.frame(dt, input);
        // Most frames press nothing: no copy of one empty list to another.
        if (!lastPresses_.empty() || !inner_.lastPresses().empty()) {
            lastPresses_ = inner_.lastPresses();
        }
    }
    bool screenshot(const std::string& path, std::string& error) override {
        return inner_.screenshot(path, error);
    }

    platform::ads::LocalAdNetwork* ads() { return ads_; }
    RecordingVibration* vibration() { return vibration_; }
    community::Community* community() { return community_; }

  private:
    platform::scenario::FrameDriver& inner_;
    platform::ads::LocalAdNetwork* ads_;
    RecordingVibration* vibration_;
    community::Community* community_;
};

}  // namespace velora::app
