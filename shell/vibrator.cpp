#include "shell/vibrator.h"

namespace velora::shell {

namespace {

// Only the main loop's thread vibrates, so this needs no lock.
platform::VibrationHost* installedHost = nullptr;

}  // namespace

void Vibrator::Vibrate(std::int64_t miliseconds) {
    if (installedHost != nullptr && installedHost->setUp()) {
        installedHost->vibrate(miliseconds);
    }
}

void Vibrator::install(platform::VibrationHost* host) {
    installedHost = host;
}

}  // namespace velora::shell
