/*
 * Moves a component in and out of the engine's step lists, touching them only when its sleeping
 * state really changes.
 */
#include "platform/component.h"

#include <utility>

#include "platform/engine.h"

namespace velora::platform {

void Component::sleep() {
    alarm_ = -1;
    if (!std::exchange(asleep_, true) && engine_ != nullptr) {
        engine_->leaveSteps(*this);
        if (cover_) {
            engine_->countCovers();
        }
    }
}

void Component::wake() {
    alarm_ = -1;
    if (std::exchange(asleep_, false) && engine_ != nullptr) {
        engine_->joinSteps(*this);
        if (cover_) {
            engine_->countCovers();
        }
    }
}

void Component::sleepUntil(double clockTime) {
    sleep();
    if (engine_ != nullptr) {
        // Set after sleep(), which resets alarm_ to -1; otherwise ringAlarms() would take this
        // alarm for outdated.
        alarm_ = clockTime;
        engine_->setAlarm(*this, clockTime);
    }
}

}  // namespace velora::platform
