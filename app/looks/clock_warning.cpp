#include "app/looks/clock_warning.h"

#include <cmath>

#include "app/looks/motion.h"
#include "game/oyun.h"
#include "platform/widgets.h"

namespace velora::app::looks {
namespace {

// Seconds into a question when the tick may start, as the controller has it.
constexpr float kWarningFrom = 12;
// Steps of the pulse per second: a text is drawn afresh for each.
constexpr float kPulseSteps = 12;

}  // namespace

ClockWarning::ClockWarning(const game::oyun& game, platform::TextLabel& seconds,
                           platform::FillImage& bar, platform::Color warning)
    : game_(game),
      seconds_(seconds),
      bar_(bar),
      warning_(warning),
      secondsColour_(seconds.color()),
      barColour_(bar.color()) {}

void ClockWarning::lateUpdate() {
    const float timer = game_.clockSeconds();
    if (!game_.started() || timer < kWarningFrom) {
        seconds_.setColor(secondsColour_);
        bar_.setColor(barColour_);
        return;
    }
    const float intoSecond = timer - std::floor(timer);
    const float fade = std::floor(intoSecond * kPulseSteps) / kPulseSteps;
    seconds_.setColor(mix(warning_, secondsColour_, fade * 0.6f));
    bar_.setColor(warning_);
}

}  // namespace velora::app::looks
