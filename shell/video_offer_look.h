#pragma once

#include "platform/component.h"

namespace velora::platform {
class Button;
namespace ads {
class AdDisplay;
}
}  // namespace velora::platform

namespace velora::shell {

// Dims the button that asks for a rewarded video while no video is loaded
// (no application key, a load still running), so the player sees that a
// press would show nothing yet. The press itself is left as it is. Without
// a display that knows, the button always looks ready.
class VideoOfferLook final : public platform::Component {
  public:
    // The button must be on the same object; the display outlives it.
    VideoOfferLook(const platform::ads::AdDisplay* display, platform::Button& button);

    void lateUpdate() override;

  private:
    const platform::ads::AdDisplay* display_;
    platform::Button& button_;
};

}  // namespace velora::shell
