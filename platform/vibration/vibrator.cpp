#include "platform/vibration/vibrator.h"

namespace velora::platform {

namespace {

// Only the main loop's thread vibrates, so this needs no lock.
VibrationHost* installedHost = nullptr;

}  // namespace

void Vibrator::Vibrate(std::int64_t miliseconds) {
    if (installedHost != nullptr && installedHost->setUp()) {
        installedHost->vibrate(miliseconds);
    }
}

void Vibrator::install(VibrationHost* host) {
    installedHost = host;
}

VibrationHost* Vibrator::installed() {
    return installedHost;
}

}  // namespace velora::platform
