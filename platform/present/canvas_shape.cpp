#include "platform/present/canvas_shape.h"

#include <algorithm>
#include <cmath>

namespace velora::platform::present {
namespace {

// View pixels per canvas pixel below which an upright column reads too
// small: the design's 26-pixel text would come out under 16. A 360x640
// phone, the smallest in common use, shows it at two thirds.
constexpr float kLeastUpright = 0.6f;

constexpr int kSidewaysWidth = 2 * kCanvasWidth;
constexpr int kSidewaysHeight = kCanvasWidth;

}  // namespace

CanvasSize canvasFor(float width, float height) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        return {};
    }
    const float upright = std::min(width / kCanvasWidth, height / kCanvasHeight);
    const float sideways = std::min(width / static_cast<float>(kSidewaysWidth),
                                    height / static_cast<float>(kSidewaysHeight));
    const bool turned = width > height && upright < kLeastUpright && sideways > upright;
    const float scale = turned ? sideways : upright;
    // Rounded, but never below the design's least in either direction.
    const auto side = [scale](float view, int floor) {
        return std::max(floor, static_cast<int>(std::lround(view / scale)));
    };
    if (turned) {
        return {side(width, kSidewaysWidth), side(height, kSidewaysHeight)};
    }
    return {side(width, kCanvasWidth), side(height, kCanvasHeight)};
}

}  // namespace velora::platform::present
