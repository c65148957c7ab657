#pragma once

#include "platform/canvas.h"

namespace velora::platform::present {

// The canvas for a view of `width` by `height` pixels as the player sees
// them (CSS pixels, or a window's points): it fills the view, upright at
// least the design's 540x960 and so drawn as large as that allows; on its
// side at least 1080x540, two of the design's columns side by side, for a
// view too low to show an upright column legibly (a phone turned sideways).
// A view of no size gets the design's canvas.
CanvasSize canvasFor(float width, float height);

}  // namespace velora::platform::present
