#pragma once

#include <cstdint>

#include "platform/vibration/vibration_host.h"

namespace velora::shell {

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

    // The app installs its host at start-up and nullptr at shutdown; tests
    // install a fresh host each. The host keeps its own set-up state, so
    // installing the same host again looks nothing up again.
    static void install(platform::VibrationHost* host);
};

}  // namespace velora::shell
