/*
 * Fills rounded shapes in red on black and compares each pixel with its computed distance from the
 * outline. Pixels more than two units inside must have the full blended colour and those more than
 * two outside must still be black; the band between is not judged. Each shape goes through
 * clearing, filling and presenting before the surface's memory is read.
 */
#include "platform/sdl/shapes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace velora::platform::sdl {
namespace {

// Rounded shapes drawn by SDL's software renderer onto a black surface, as
// under the offscreen driver, read back pixel by pixel.
class ShapesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        // SDL's drawing replaces pixels by default; blending mixes a translucent colour with what
        // lies beneath.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    // Runs even when an assertion in SetUp failed, so either pointer may be null. The renderer
    // goes first because it draws into the surface.
    void TearDown() override {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (surface_ != nullptr) {
            SDL_FreeSurface(surface_);
        }
    }
    void clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // The pitch counts bytes and may include padding, so the row is found in bytes before it is
    // read as 32-bit pixels.
    int red(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &r, &g, &b);
        return r;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

struct Shape {
    const char* what;
    SDL_FRect rect;
    float radius;
    float alpha;
};

const Shape kShapes[] = {
    {"an opaque card", {20, 20, 150, 60}, 12, 1},
    {"a translucent card", {20, 20, 150, 60}, 12, 0.5f},
    {"an opaque pill", {20, 100, 150, 40}, 20, 1},
    {"a translucent disc", {60, 60, 64, 64}, 32, 0.4f},
    {"an opaque card between pixels", {20.4f, 20.7f, 150.3f, 60.6f}, 12.5f, 1},
    {"a translucent card between pixels", {20.4f, 20.7f, 150.3f, 60.6f}, 12.5f, 0.5f},
};

// The distance from a pixel's centre to the shape's outline, negative inside.
float distanceOutside(const SDL_FRect& r, float radius, float px, float py) {
    // The radius may be at most half the shorter side, or the bounds of the clamp would cross. The
    // pill is at the limit: both bounds are 120.
    const float cx = std::clamp(px, r.x + radius, r.x + r.w - radius);
    const float cy = std::clamp(py, r.y + radius, r.y + r.h - radius);
    const bool inCorner = (px < r.x + radius || px > r.x + r.w - radius) &&
                          (py < r.y + radius || py > r.y + r.h - radius);
    if (inCorner) {
        return std::hypot(px - cx, py - cy) - radius;
    }
    return std::max({r.x - px, px - (r.x + r.w), r.y - py, py - (r.y + r.h)});
}

TEST_F(ShapesTest, RoundedShapesAreEvenInsideAndStopAtTheirOutline) {
    for (const Shape& shape : kShapes) {
        clear();
        fillRoundedRect(renderer_, shape.rect, shape.radius, {1, 0, 0, shape.alpha}, 1);
        SDL_RenderPresent(renderer_);
        // On black, the red that remains is 255 times alpha, so 0.5 gives 128.
        const int full = static_cast<int>(std::lround(255 * shape.alpha));
        int uneven = 0;
        int spilled = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const float d = distanceOutside(shape.rect, shape.radius, x + 0.5f, y + 0.5f);
                const int value = red(x, y);
                // The outline fades over about a pixel; the renderer may
                // place it half a pixel either way.
                if (d < -2 && std::abs(value - full) > 2) {
                    ++uneven;
                }
                if (d > 2 && value != 0) {
                    ++spilled;
                }
            }
        }
        EXPECT_EQ(uneven, 0) << shape.what << ": seams or holes inside";
        EXPECT_EQ(spilled, 0) << shape.what << ": paint outside the outline";
    }
}

}  // namespace
}  // namespace velora::platform::sdl
