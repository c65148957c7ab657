#pragma once

#include "platform/color.h"
#include "platform/component.h"

namespace velora::platform {
class Engine;
}

namespace velora::app::looks {

// A freshly loaded screen comes up out of a veil of one colour that clears
// over a short time on the game clock; the veil then goes. It takes no
// presses: they land on what shows through it.
class FadeIn final : public platform::Component {
  public:
    FadeIn(platform::Color veil, double seconds);

    void start() override;
    void lateUpdate() override;

  private:
    platform::Color veil_;
    double seconds_;
    double startedAt_ = 0;
};

// Lays the veil over everything the screen made so far: make it last.
void fadeInScreen(platform::Engine& engine, platform::Color veil);

}  // namespace velora::app::looks
