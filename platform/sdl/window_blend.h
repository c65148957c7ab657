#pragma once

#include <SDL.h>

namespace velora::platform::sdl {

// Whether blendFill() and blendPixels() take pixels of this layout: 32 bits, red, green and blue
// a byte each at the top three bytes' places, with or without alpha above them.
bool blendsPixelsOf(const SDL_PixelFormat& format);

// Blends `color` over `area` (cut to the surface's bounds) of a 32-bit surface whose red, green and
// blue take a byte each at the top three bytes' places (with or without alpha above them), giving
// the very pixels SDL's blended fill gives there, in the widest lanes the processor has. False,
// drawing nothing, for any other layout of the pixels.
bool blendFill(SDL_Surface& surface, const SDL_Rect& area, SDL_Color color);

// A translucent rectangle drawn by SDL's own renderer straight into the
// window's pixels at one output pixel per canvas unit, unclipped, blended by
// blendFill() once what is queued before it has run. SDL blends a fill one
// pixel at a time, which for one over the whole canvas costs as much as the
// rest of a frame. False, drawing nothing, where the renderer is set up any
// other way: SDL draws it then.
bool blendFillInWindow(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color);

}  // namespace velora::platform::sdl
