#pragma once

#include "platform/component.h"

namespace velora::shell {

// Returns to the menu when the back key (Escape on the desktop) went down in
// this frame, also on the menu itself, which then loads afresh. No sound.
// Sleeps until the back key wakes it.
class geri final : public platform::Component {
  public:
    void awake() override;
    void update() override;
};

}  // namespace velora::shell
