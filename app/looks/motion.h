#pragma once

#include <algorithm>

#include "platform/color.h"

// Small helpers for the looks that move or change over time.
namespace velora::app::looks {

// How far along, from 0 to 1, a change of `length` seconds is after `elapsed`.
inline float progress(double elapsed, double length) {
    return length <= 0 ? 1.0f : static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0));
}

// Fast at first and settling at the end.
inline float easeOut(float t) {
    const float left = 1 - t;
    return 1 - left * left * left;
}

inline platform::Color mix(platform::Color from, platform::Color to, float amount) {
    return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
            from.b + (to.b - from.b) * amount, from.a + (to.a - from.a) * amount};
}

}  // namespace velora::app::looks
