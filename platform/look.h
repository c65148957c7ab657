#pragma once

#include "platform/color.h"

// The looks a front end gives the widgets where they name none: the sizes
// of raised buttons and cards and the colour arithmetic of pressed faces and
// of rims behind text. The desktop's and the browser's renderers both draw
// with these, so the two look alike.
namespace velora::platform::look {

inline constexpr float kButtonRadius = 18;
inline constexpr float kPanelRadius = 26;
inline constexpr float kFieldRadius = 14;
inline constexpr float kFieldPadding = 16;
inline constexpr float kCaptionInset = 14;
// How far a raised button's edge shows below it, and how far it sinks
// when pressed.
inline constexpr float kDepth = 5;
inline constexpr float kPressDepth = 3;
inline constexpr float kFocusRing = 3;
// The least size a finger's target takes, in CSS pixels (a window's own
// pixels on the desktop): a smaller control takes presses that far around.
inline constexpr float kLeastTarget = 48;
// Text with less contrast than this against what lies beneath gets a rim.
inline constexpr float kLeastContrast = 2.0f;
inline constexpr Color kDropShadow{0, 0, 0, 0.28f};

inline Color mix(Color from, Color to, float amount) {
    return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
            from.b + (to.b - from.b) * amount, from.a + (to.a - from.a) * amount};
}

// The colour seen when `top` is drawn over an opaque `under`.
inline Color over(Color top, Color under) {
    Color seen = mix(under, top, top.a);
    seen.a = 1;
    return seen;
}

}  // namespace velora::platform::look
