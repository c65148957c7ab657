#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/local_ad_network.h"
#include "platform/sdl/scene_renderer.h"

namespace velora::platform::sdl {

// The advertisement drawn above the game while one shows: a house
// advertisement card, its countdown, and its close control.
class AdOverlayView {
  public:
    enum class Target { Close, Advert, Outside };

    void draw(SceneRenderer& scene, const ads::AdOverlay& overlay);
    // What a press at (x, y) on the canvas lands on while the overlay shows.
    static Target hit(const ads::AdOverlay& overlay, float x, float y);

  private:
    enum Slot { kTag, kHeadline, kBody, kStatus, kCountdown, kAction, kSlotCount };
    struct Line {
        std::string text;
        std::uint64_t revision = 0;
    };

    void write(SceneRenderer& scene, Slot slot, std::string text, const Rect& box, TextStyle style,
               Color color);

    std::array<Line, kSlotCount> lines_{};
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    // The longest time left seen in this show: the length of the countdown.
    double countdownLength_ = 0;
    ads::AdShowing lastShowing_ = ads::AdShowing::Nothing;
};

}  // namespace velora::platform::sdl
