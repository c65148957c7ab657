#pragma once

#include <cstdint>

namespace velora::platform {

// The way to the device's vibration service. The game reaches it only
// through platform::Vibrator, which calls setUp() before each vibration and
// vibrate() only when it answered true.
class VibrationHost {
  public:
    virtual ~VibrationHost() = default;

    // The one-time set-up: looks the service up on the first call and gives
    // the same answer, without looking anything up, on every later one.
    // True when a service was obtained. A failed set-up is never retried.
    virtual bool setUp() = 0;

    // Hands one request to the service and returns without waiting for the
    // vibration to end. Never fails towards the caller.
    virtual void vibrate(std::int64_t milliseconds) = 0;
};

// A desktop has no vibration service: the game goes on without vibrating.
class DesktopVibrationHost final : public VibrationHost {
  public:
    bool setUp() override { return false; }
    void vibrate(std::int64_t) override {}
};

}  // namespace velora::platform
