#pragma once

#include <algorithm>
#include <cmath>

#include "platform/object.h"

namespace velora::platform {

// The portrait canvas screens are designed on, in logical pixels, and the
// canvas a front end starts with before it knows its view.
inline constexpr int kCanvasWidth = 540;
inline constexpr int kCanvasHeight = 960;

// The canvas as the front end chose it for its view, in logical pixels: at
// least the design's width and height upright, or twice its width and its
// width on its side, for a view too low for an upright column. The screens
// lay themselves out on it.
struct CanvasSize {
    int width = kCanvasWidth;
    int height = kCanvasHeight;

    // Lower than the design: an upright canvas is at least its height, the
    // wide one of a desktop window too.
    bool sideways() const { return width > height && height < kCanvasHeight; }
    friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

inline bool coversCanvas(const Rect& r, CanvasSize canvas) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= static_cast<float>(canvas.width) &&
           r.y + r.h >= static_cast<float>(canvas.height);
}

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
