/*
 * Lets an object outlive screen loads unless at least two others with this component are active.
 */
#include "shell/do_not_destroy.h"

#include "platform/engine.h"

namespace velora::shell {

namespace {
constexpr int kMostPersistent = 2;
}

void DoNotDestroy::awake() {
    engine().markPersistent(object());
    if (engine().countActiveWith<DoNotDestroy>() > kMostPersistent) {
        engine().destroy(object());
    }
}

}  // namespace velora::shell
