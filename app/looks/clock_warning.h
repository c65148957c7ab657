#pragma once

#include <cstdint>

#include "platform/color.h"
#include "platform/component.h"

namespace velora::game {
class oyun;
}

namespace velora::platform {
class FillImage;
class TextLabel;
}  // namespace velora::platform

namespace velora::app::looks {

// The last seconds of a question look urgent, not only sound it: from the
// moment the tick may start (3 seconds left) until the question is judged,
// the bar takes the warning colour and the seconds pulse from it towards
// their own colour once a second, with each tick. It reads the controller's
// clock and changes only colours, none of the texts or fills the controller
// writes. Until the warning may begin it sleeps: until the clock gets there,
// or until a new question shows in `question`.
class ClockWarning final : public platform::Component {
  public:
    ClockWarning(const game::oyun& game, const platform::TextLabel& question,
                 platform::TextLabel& seconds, platform::FillImage& bar, platform::Color warning);

    void lateUpdate() override;

  private:
    const game::oyun& game_;
    const platform::TextLabel& question_;
    std::uint64_t questionSeen_;
    platform::TextLabel& seconds_;
    platform::FillImage& bar_;
    platform::Color warning_;
    platform::Color secondsColour_;
    platform::Color barColour_;
};

}  // namespace velora::app::looks
