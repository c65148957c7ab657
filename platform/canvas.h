#pragma once

#include <algorithm>
#include <cmath>

#include "platform/object.h"

namespace velora::platform {

// The portrait canvas every screen is laid out on, in logical pixels; the
// window shows it scaled, with bars where the proportions differ.
inline constexpr int kCanvasWidth = 540;
inline constexpr int kCanvasHeight = 960;

inline Rect shifted(Rect r, float dy) {
    r.y += dy;
    return r;
}

// Smaller by `dx` at each side and `dy` at the top and bottom (larger where
// they are negative), never less than empty.
inline Rect inset(Rect r, float dx, float dy) {
    return {r.x + dx, r.y + dy, std::max(0.0f, r.w - 2 * dx), std::max(0.0f, r.h - 2 * dy)};
}

// Whole output pixels in a length of canvas pixels drawn at `scale`.
inline int toPixels(float logical, float scale) {
    return std::max(0, static_cast<int>(std::floor(logical * scale)));
}

}  // namespace velora::platform
