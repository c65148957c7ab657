#pragma once

#include <SDL.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/sdl/draw_step.h"

namespace velora::platform::sdl {

// Where a frame's steps differ from those of the frame on screen: the canvas
// rectangles to draw again, or the whole canvas.
struct Damage {
    bool whole = false;
    std::vector<SDL_Rect> rects;
};

// Compares two frames object by object: an object that appeared, went, or
// draws anything differently damages where it was drawn and where it is.
// When the objects both frames have come in another order, or the damage
// covers most of the canvas, the whole canvas is to be drawn. Keeps its
// working lists between frames, so a frame allocates nothing.
class DamageFinder {
  public:
    // `pixel` is one output pixel in canvas units; `canvas` the canvas rect.
    void find(const std::vector<DrawStep>& shown, const std::vector<DrawStep>& next, float pixel,
              const SDL_Rect& canvas, Damage& out);

  private:
    struct Run {
        const Object* owner;
        std::size_t first;
        std::size_t count;
    };
    static void runsOf(const std::vector<DrawStep>& steps, std::vector<Run>& runs);
    void add(const std::vector<DrawStep>& steps, const Run& run, float pixel);

    std::vector<Run> shownRuns_;
    std::vector<Run> nextRuns_;
    // The shown runs by owner, for lookup.
    std::vector<std::pair<const Object*, std::size_t>> byOwner_;
    std::vector<bool> matched_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace velora::platform::sdl
