#pragma once

#include "platform/component.h"

namespace velora::platform {

// Something from outside the game that covers the whole screen, as a
// phone's full-screen advertisement does. While one covers it, the engine
// suspends the game the way a phone suspends an app beneath another
// activity: the game clock stands still, no sequence takes a step and no
// other component updates, so no wait of the game runs out unseen. Presses
// reach only the overlay layer; work posted from other threads still runs,
// and the cover's own update() and lateUpdate() go on, since it shows itself
// and takes its own close control.
//
// An object carrying one is known to the engine from the moment the
// component is added; it counts while its object is active. A cover that
// sleeps (see Component::sleep) covers nothing: one sleeps only while it
// does not cover, and wakes as it starts to, so the engine asks none of the
// sleepers.
class Cover : public Component {
  public:
    // Whether it covers the screen now. Asked before a frame's presses and
    // again after them, so a press that opens or closes it counts at once.
    virtual bool covering() const = 0;
};

}  // namespace velora::platform
