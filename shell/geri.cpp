/*
 * Turns a back key press into a load of the menu.
 */
#include "shell/geri.h"

#include "platform/engine.h"
#include "scene/names.h"

namespace velora::shell {

void geri::awake() {
    engine().wakeOnBackKey(*this);
}

void geri::update() {
    if (engine().backKeyDown()) {
        engine().requestLoad(scene::kMenuScreen);
    }
    // Reached with or without a press, so each press needs its own wake.
    sleep();
}

}  // namespace velora::shell
