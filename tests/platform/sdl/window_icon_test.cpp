/*
 * Draws a 64-pixel icon with an orange face and one blue square, then samples a corner, the face
 * and the centre.
 */
#include "platform/sdl/window_icon.h"

#include <gtest/gtest.h>

#include <vector>

namespace velora::platform::sdl {
namespace {

TEST(WindowIcon, IsARoundedSquareWithItsShapesAndClearCorners) {
    // Shape points are fractions of the side: 0.4 to 0.6 of 64 is about 26 to 38, so (32, 32) is
    // inside the square and (10, 32) is not.
    const IconArt art{.face = {1, 0.5f, 0, 1},
                      .ink = {0, 0, 1, 1},
                      .shapes = {{{0.4f, 0.4f}, {0.6f, 0.4f}, {0.6f, 0.6f}, {0.4f, 0.6f}}}};
    SDL_Surface* icon = drawIcon(art, 64);
    ASSERT_NE(icon, nullptr) << SDL_GetError();
    EXPECT_EQ(icon->w, 64);
    auto pixel = [&](int x, int y) {
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        Uint8 a = 0;
        const auto* row = static_cast<const Uint8*>(icon->pixels) + y * icon->pitch;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(row + x * 4), icon->format, &r, &g, &b, &a);
        return std::vector<int>{r, g, b, a};
    };
    EXPECT_EQ(pixel(0, 0)[3], 0) << "clear beyond the rounded corner";
    // Green 0.5 is 127.5 of 255 and must round up to 128.
    EXPECT_EQ(pixel(10, 32), (std::vector<int>{255, 128, 0, 255})) << "the face";
    EXPECT_EQ(pixel(32, 32), (std::vector<int>{0, 0, 255, 255})) << "a shape on it";
    SDL_FreeSurface(icon);
}

}  // namespace
}  // namespace velora::platform::sdl
