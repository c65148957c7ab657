#include "shell/geri.h"

#include "platform/engine.h"

namespace velora::shell {

void geri::update() {
    if (engine().backKeyDown()) {
        engine().requestLoad(0);
    }
}

}  // namespace velora::shell
