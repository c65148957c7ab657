#pragma once

#include <SDL.h>

#include <string>

namespace velora::platform::sdl {

// Writes an RGB24 surface to a PNG file; false with the reason when it
// cannot. libpng alone, so that a run that takes no screenshot loads no
// image library.
bool writePng(const SDL_Surface& rgb, const std::string& path, std::string& error);

}  // namespace velora::platform::sdl
