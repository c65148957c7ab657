#pragma once

#include "platform/color.h"
#include "platform/component.h"

namespace velora::platform {
class Button;
class TextLabel;
}  // namespace velora::platform

namespace velora::app::looks {

// A button that takes no press looks plainly unavailable, not only flatter:
// while it is not interactable its face and caption take the unavailable
// colours, and their own again once it is. It follows the interactable flag
// the controller sets and writes only colours.
class UnavailableFace final : public platform::Component {
  public:
    struct Colours {
        platform::Color face;
        platform::Color ink;
    };

    UnavailableFace(platform::Button& button, platform::TextLabel& caption, Colours unavailable);

    void lateUpdate() override;

  private:
    platform::Button& button_;
    platform::TextLabel& caption_;
    Colours available_;
    Colours unavailable_;
};

}  // namespace velora::app::looks
