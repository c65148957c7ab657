#pragma once

#include <cstdint>

#include "platform/vibration/vibration_host.h"

namespace velora::platform {

// Makes the phone vibrate. A static utility with no instances: the game
// screen calls Vibrate on a wrong answer and goes on at once, whether or not
// anything vibrated.
class Vibrator {
  public:
    Vibrator() = delete;

    // Makes sure the host's one-time set-up has run, then hands the request
    // on. Does nothing without a host, or when the set-up found no service
    // or failed.
    static void Vibrate(std::int64_t miliseconds);

    // Installs a host, or none with nullptr. The host keeps its own set-up
    // state, so installing the same host again looks nothing up again.
    // Prefer VibrationHostScope, which removes the host again.
    static void install(VibrationHost* host);
    static VibrationHost* installed();
};

// Installs a host for its own lifetime and puts back whatever was installed
// before, so a host is never left installed after it is destroyed.
class VibrationHostScope {
  public:
    explicit VibrationHostScope(VibrationHost& host) : previous_(Vibrator::installed()) {
        Vibrator::install(&host);
    }
    ~VibrationHostScope() { Vibrator::install(previous_); }
    VibrationHostScope(const VibrationHostScope&) = delete;
    VibrationHostScope& operator=(const VibrationHostScope&) = delete;

  private:
    VibrationHost* previous_;
};

}  // namespace velora::platform
