#pragma once

#include <SDL.h>

#include <cstdint>

namespace velora::platform::sdl {

// What blending one colour over a pixel does to each of its four bytes, by
// the byte's place in the pixel's value, lowest first: the byte is weighted
// by `keep` (x * keep / 255, rounded down) and `add` is added.
struct BlendWeights {
    std::uint16_t keep[4];
    std::uint8_t add[4];
};

// SDL's blended fill of `color` over 32-bit pixels whose red, green and blue
// take the top three bytes' places: the colour weighted by its alpha once,
// each channel beneath by what the alpha leaves, both rounded down. Alpha is
// kept only where the pixels have it; without, SDL leaves its byte zero.
BlendWeights blendWeights(SDL_Color color, bool alpha);

// Blends `count` pixels of `from` into `to`, which may be the same pixels:
// with the widest lanes this processor has.
void blendPixels(const std::uint32_t* from, std::uint32_t* to, int count,
                 const BlendWeights& weights);

// The same in lanes every processor has, and the ones blendPixels picks
// from, for their comparison.
void blendPixelsPortable(const std::uint32_t* from, std::uint32_t* to, int count,
                         const BlendWeights& weights);
// False where the processor has no such lanes: the function is then not to be
// called.
bool blendPixelsAvx2(const std::uint32_t* from, std::uint32_t* to, int count,
                     const BlendWeights& weights);

}  // namespace velora::platform::sdl
