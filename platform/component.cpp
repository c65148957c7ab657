#include "platform/component.h"

#include <utility>

#include "platform/contract.h"
#include "platform/engine.h"

namespace velora::platform {

bool Component::onItsMainThread() const {
    return engine_ == nullptr || engine_->onMainThread();
}

void Component::expectMainThread() const {
    if constexpr (kContractsChecked) {
        if (engine_ != nullptr) {
            expectRule(onItsMainThread(), "sleep and wake only on the main thread",
                       [this] { return "a component of \"" + object_->name() + "\""; });
        }
    }
}

void Component::sleep() {
    expectMainThread();
    alarm_ = -1;
    if (!std::exchange(asleep_, true) && engine_ != nullptr) {
        engine_->leaveSteps(*this);
        if (cover_) {
            engine_->countCovers();
        }
    }
}

void Component::wake() {
    expectMainThread();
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
