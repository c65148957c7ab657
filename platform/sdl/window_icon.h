#pragma once

#include <SDL.h>

#include <vector>

#include "platform/color.h"

namespace velora::platform::sdl {

// A window's icon as the app draws it: a rounded square of `face` with
// shapes of `ink` on it, in coordinates from 0 to 1 across the square.
struct IconArt {
    Color face;
    Color ink;
    // Convex polygons, each its corners in turn.
    std::vector<std::vector<SDL_FPoint>> shapes;
    // As a part of the square's side.
    float cornerRadius = 0.22f;
};

// The icon drawn into a new surface of `size` pixels a side, transparent
// around the square; null when SDL cannot make one. The caller frees it.
SDL_Surface* drawIcon(const IconArt& art, int size);

}  // namespace velora::platform::sdl
