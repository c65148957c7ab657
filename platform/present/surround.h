#pragma once

#include "platform/color.h"
#include "platform/engine.h"

namespace velora::platform::present {

// The colour drawn around the canvas where the window or the page has room
// the canvas does not fill: what the canvas shows at its edges, so a screen's
// backdrop runs on to the window's edges instead of stopping at bars. It is
// the surfaces that cover the whole canvas (a screen's background, a panel
// over all of it, a veil), each over those drawn before it, over `fallback`.
Color surround(const Engine& engine, Color fallback);

}  // namespace velora::platform::present
