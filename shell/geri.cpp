#include "shell/geri.h"

#include "platform/engine.h"
#include "scene/names.h"

namespace velora::shell {

void geri::update() {
    if (engine().backKeyDown()) {
        engine().requestLoad(scene::kMenuScreen);
    }
}

}  // namespace velora::shell
