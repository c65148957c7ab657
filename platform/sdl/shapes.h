#pragma once

#include <SDL.h>

#include "platform/color.h"

namespace velora::platform::sdl {

// Fills a rectangle whose corners are rounded by `radius` (clamped to half
// the shorter side), in the renderer's logical coordinates. `pixel` is the
// logical size of one output pixel: the curved edges fade over it, so they
// look smooth at any scale.
void fillRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius, Color color,
                     float pixel);

// The same with a vertical gradient from `top` to `bottom`.
void fillRoundedGradient(SDL_Renderer* renderer, const SDL_FRect& rect, float radius, Color top,
                         Color bottom, float pixel);

// The outline of a rectangle with corners rounded by `radius`, `width`
// thick, centred on the rectangle's edge. For opaque colours: its pieces
// overlap where they meet.
void strokeRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius, float width,
                       Color color, float pixel);

// A line from (x1, y1) to (x2, y2) with square ends, `width` thick.
void drawThickLine(SDL_Renderer* renderer, SDL_FPoint from, SDL_FPoint to, float width, Color color,
                   float pixel);

}  // namespace velora::platform::sdl
