#include "app/looks/clock_warning.h"

#include <cmath>

#include "app/looks/motion.h"
#include "game/oyun.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace velora::app::looks {
namespace {

// Seconds into a question when the tick may start, as the controller has it.
constexpr float kWarningFrom = 12;
// Steps of the pulse per second: a text is drawn afresh for each.
constexpr float kPulseSteps = 12;
// How much sooner than the clock says it wakes to look again: the game's
// clock is single precision, its own double.
constexpr double kWakeEarly = 0.05;

}  // namespace

ClockWarning::ClockWarning(const game::oyun& game, const platform::TextLabel& question,
                           platform::TextLabel& seconds, platform::FillImage& bar,
                           platform::Color warning)
    : game_(game),
      question_(question),
      questionSeen_(question.revision()),
      seconds_(seconds),
      bar_(bar),
      warning_(warning),
      secondsColour_(seconds.color()),
      barColour_(bar.color()) {
    // The frame a question opens in is looked at, as every frame was.
    question.wakeOnChange(*this);
}

void ClockWarning::lateUpdate() {
    // In the frame a question opens, the controller's clock may still read
    // where the last one ended (it moves at the controller's next step): a
    // question seen for the first time has had no time yet.
    const bool opening = question_.revision() != questionSeen_;
    questionSeen_ = question_.revision();
    const float timer = opening ? 0 : game_.clockSeconds();
    if (!game_.started() || timer < kWarningFrom) {
        seconds_.setColor(secondsColour_);
        bar_.setColor(barColour_);
        // The clock runs on from here: a question open now gets there in what
        // is left of its first seconds, one yet to open no sooner than that.
        const float into = game_.started() ? timer : 0;
        sleepUntil(engine().clock().preciseNow() + (kWarningFrom - into) - kWakeEarly);
        return;
    }
    const float intoSecond = timer - std::floor(timer);
    const float fade = std::floor(intoSecond * kPulseSteps) / kPulseSteps;
    seconds_.setColor(mix(warning_, secondsColour_, fade * 0.6f));
    bar_.setColor(warning_);
}

}  // namespace velora::app::looks
