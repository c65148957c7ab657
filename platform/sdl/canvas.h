#pragma once

namespace velora::platform::sdl {

// The portrait canvas every screen is laid out on, in logical pixels; the
// window shows it scaled, with bars where the proportions differ.
inline constexpr int kCanvasWidth = 540;
inline constexpr int kCanvasHeight = 960;

}  // namespace velora::platform::sdl
