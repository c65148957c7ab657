#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/color.h"

namespace velora::platform {
class Object;
}

namespace velora::platform::sdl {

// One thing the scene renderer asks of SDL, in canvas coordinates. A frame
// is kept as the list of its steps, so that the next one can be compared
// with it and only what differs drawn again.
struct DrawStep {
    enum class Kind { Fill, Gradient, Line, Outline, Copy };
    Kind kind = Kind::Fill;
    // Fill, Gradient, Outline: the shape. Copy: where the texture goes.
    SDL_FRect rect{};
    // Line: its two ends.
    SDL_FPoint from{};
    SDL_FPoint to{};
    // Fill, Gradient, Outline: the corner radius. Line: the stroke's width.
    float size = 0;
    // Fill, Line, Outline: the colour. Gradient: the colour at the top and at
    // the bottom.
    Color color{};
    Color bottom{};
    // Outline: the stroke's width.
    float width = 0;
    // Copy: the texture and the build it came from, since a texture made
    // where a freed one was has the same address and other pixels.
    SDL_Texture* texture = nullptr;
    std::uint64_t build = 0;
    // Drawn only inside `clip`, in canvas pixels.
    bool clipped = false;
    SDL_Rect clip{};
    // The object whose widgets asked for it.
    const Object* owner = nullptr;

    // Whether the two draw the same pixels, whoever asked for them.
    bool sameLook(const DrawStep& other) const;
    // The canvas area the step can change: its shape with the soft edge
    // around it, inside its clip. `pixel` is one output pixel in canvas units.
    SDL_FRect reach(float pixel) const;
};

// Draws the step with the renderer as it is set (target, scale, blending),
// within the clip rectangle it has now.
void drawStep(SDL_Renderer* renderer, const DrawStep& step, float pixel);

}  // namespace velora::platform::sdl
