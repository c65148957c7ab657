#include "platform/sdl/window_blend.h"

#include "platform/sdl/pixel_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/sdl/sdl_test_support.h"

namespace velora::platform::sdl {
namespace {

// One column for each 8-bit value, which paintBackground relies on: past x = 255 its green, 255 -
// x, would fall below zero and spill into the other channels.
constexpr int kWidth = 256;
constexpr int kHeight = 4;

// Every value in every channel, each beside unlike neighbours in the others.
void paintBackground(SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface.pixels) +
                                                     y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            // Red rises as green falls. Blue and alpha step by 7 and 13, odd numbers, so each
            // still takes all 256 values in a row. At x = 10, y = 1 the channels are 10, 245, 101
            // and alpha 219.
            const auto r = static_cast<std::uint32_t>(x);
            const auto g = static_cast<std::uint32_t>(255 - x);
            const auto b = static_cast<std::uint32_t>((x * 7 + y * 31) & 0xFF);
            const auto a = static_cast<std::uint32_t>((x * 13 + y * 89) & 0xFF);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

// Takes only the visible pixels of each row, stepping by pitch, so padding never enters a
// comparison. Whole words are kept, so the top byte must match even in the layout that has no
// alpha.
std::vector<std::uint32_t> pixelsOf(const SDL_Surface& surface) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        pixels.insert(pixels.end(), row, row + surface.w);
    }
    return pixels;
}

struct Layout {
    const char* what;
    Uint32 format;
};

// Both keep red, green and blue in the same bits and differ only in whether the top byte is alpha,
// so blendFill must treat that byte as SDL does for each.
const Layout kLayouts[] = {
    {"with alpha", SDL_PIXELFORMAT_ARGB8888},
    {"without alpha", SDL_PIXELFORMAT_RGB888},
};

// The zero alphas are placeholders: the test puts each alpha from 0 to 255 in their place.
const SDL_Color kColours[] = {
    {0, 0, 0, 0}, {255, 255, 255, 0}, {51, 15, 33, 0}, {200, 100, 1, 0}, {254, 1, 128, 0},
};

// The last area reaches 10 pixels past every edge, so a fill that did not clip to the surface
// would write outside its pixels.
const SDL_Rect kAreas[] = {
    {0, 0, kWidth, kHeight},
    {3, 1, 200, 2},
    // Rows that are not a whole number of the pixels blended at a time.
    {5, 0, 7, 3},
    {1, 2, 1, 1},
    {-10, -10, kWidth + 20, kHeight + 20},
};

TEST(WindowBlendTest, GivesSdlsOwnBlendedFillForEveryAlpha) {
    for (const Layout& layout : kLayouts) {
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, layout.format);
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, layout.format);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        ASSERT_NE(ours, nullptr) << SDL_GetError();
        // Draws straight into the surface's own pixels, so the result can be read from there
        // without a read-back.
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // A renderer starts with blending off, and would then write the colour over the background
        // whatever its alpha.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const SDL_Rect& area : kAreas) {
            for (SDL_Color colour : kColours) {
                // An int, because a Uint8 counter would wrap from 255 to 0 and the loop would
                // never end.
                for (int alpha = 0; alpha <= 255; ++alpha) {
                    colour.a = static_cast<Uint8>(alpha);
                    // Both are repainted for each alpha; otherwise fills would pile up and each
                    // result would depend on the ones before it.
                    paintBackground(*sdl);
                    paintBackground(*ours);
                    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
                    SDL_RenderFillRect(renderer, &area);
                    // SDL queues its drawing. Without the flush the surface would still hold the
                    // bare background when compared.
                    SDL_RenderFlush(renderer);
                    ASSERT_TRUE(blendFill(*ours, area, colour));
                    ASSERT_EQ(pixelsOf(*ours), pixelsOf(*sdl))
                        << layout.what << ", colour " << int(colour.r) << "," << int(colour.g)
                        << "," << int(colour.b) << " at alpha " << alpha << " over " << area.x
                        << "," << area.y << " " << area.w << "x" << area.h;
                }
            }
        }
        // The renderer goes before the surface it draws into.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdl);
    }
}

// The lanes picked for this processor against the portable ones, over
// pixels of every value, rows of every length around the lanes' width, from
// one row into another and in place.
TEST(WindowBlendTest, TheWideLanesGiveThePortablePixels) {
    std::vector<std::uint32_t> from(1031);
    std::uint32_t state = 12345;
    for (std::uint32_t& pixel : from) {
        state = state * 1664525u + 1013904223u;
        pixel = state;
    }
    const std::vector<std::uint32_t> unchanged = from;
    const int counts[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 33, 1031};
    std::vector<std::uint32_t> portable(from.size());
    std::vector<std::uint32_t> wide(from.size());
    for (const bool alpha : {true, false}) {
        for (SDL_Color colour : kColours) {
            for (int a = 0; a <= 255; ++a) {
                colour.a = static_cast<Uint8>(a);
                const BlendWeights weights = blendWeights(colour, alpha);
                for (const int count : counts) {
                    portable.assign(from.size(), 0);
                    wide.assign(from.size(), 0);
                    blendPixelsPortable(from.data(), portable.data(), count, weights);
                    if (!blendPixelsAvx2(from.data(), wide.data(), count, weights)) {
                        GTEST_SKIP() << "no wide lanes on this processor";
                    }
                    ASSERT_EQ(wide, portable) << "alpha " << a << ", " << count << " pixels";
                    std::vector<std::uint32_t> inPlace = from;
                    blendPixels(inPlace.data(), inPlace.data(), count, weights);
                    std::copy(from.begin() + count, from.end(), portable.begin() + count);
                    ASSERT_EQ(inPlace, portable) << "in place, alpha " << a << ", " << count;
                }
            }
        }
    }
    EXPECT_EQ(from, unchanged) << "the pixels blended from are left as they were";
}

// ABGR8888 swaps the places of red and blue, so blending it as ARGB would tint the wrong channels.
// The false result tells the caller that nothing was drawn and SDL has to do the fill.
TEST(WindowBlendTest, LeavesPixelsOfAnotherLayoutToSdl) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    paintBackground(*surface);
    const std::vector<std::uint32_t> before = pixelsOf(*surface);
    EXPECT_FALSE(blendFill(*surface, {0, 0, kWidth, kHeight}, {10, 20, 30, 128}));
    EXPECT_EQ(pixelsOf(*surface), before);
    SDL_FreeSurface(surface);
}

// SDL's software renderer in an offscreen window at the canvas's size, as the
// game draws there: a scene drawn once with SDL's translucent fill and once
// with the game's must read back the same.
class WindowBlendInWindowTest : public ::testing::Test {
  protected:
    static constexpr int kCanvasW = 320;
    static constexpr int kCanvasH = 180;

    void SetUp() override {
        // Comes before the video subsystem starts, since SDL picks its driver then.
        testing::useHeadlessDrivers();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Asks SDL for a window surface in plain memory instead of one presented through an
        // accelerated texture. It has to be set before the renderer first asks for that surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow("blend", 0, 0, kCanvasW, kCanvasH, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        // The logical size equals the window's, so the scale is 1 and the tests' coordinates are
        // window pixels.
        SDL_RenderSetLogicalSize(renderer_, kCanvasW, kCanvasH);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    // Googletest calls this even after a failed assertion in SetUp, so either pointer may still be
    // null. The renderer is destroyed before its window.
    void TearDown() override {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Opaque and translucent pieces still queued when the veil comes, the
    // last clipped to a small corner, as a scrolled list's rows are.
    void drawScene() {
        SDL_SetRenderDrawColor(renderer_, 20, 30, 40, 255);
        SDL_RenderClear(renderer_);
        // Each piece is 40 by 30 and sits 25 right and 13 down from the last, so neighbours
        // overlap. The first six are opaque and the other six, at alpha 90, show what lies
        // beneath, so drawing them out of order would change the result.
        for (int i = 0; i < 12; ++i) {
            const auto shade = static_cast<Uint8>(i * 21);
            SDL_SetRenderDrawColor(renderer_, shade, static_cast<Uint8>(255 - shade), 255,
                                   static_cast<Uint8>(i < 6 ? 255 : 90));
            const SDL_FRect piece{static_cast<float>(i * 25), static_cast<float>(i * 13), 40, 30};
            SDL_RenderFillRectF(renderer_, &piece);
        }
        const SDL_Rect corner{0, 0, 8, 8};
        SDL_RenderSetClipRect(renderer_, &corner);
        SDL_SetRenderDrawColor(renderer_, 200, 10, 10, 255);
        // A null rectangle means the whole target; only the clip keeps this to the 8 by 8 corner.
        SDL_RenderFillRect(renderer_, nullptr);
        // The clip must be lifted here, or SDL's veil would be cut to the corner and
        // blendFillInWindow would refuse.
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    // Reading makes SDL carry out what is still queued, then converts to ARGB in rows without
    // padding. A failed read fails the test but still returns the vector, so the caller carries
    // on.
    std::vector<std::uint32_t> readBack() {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kCanvasW) * kCanvasH);
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                       kCanvasW * 4),
                  0)
            << SDL_GetError();
        return pixels;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(WindowBlendInWindowTest, GivesTheWindowSdlsPixels) {
    struct Veil {
        const char* what;
        SDL_FRect rect;
        SDL_Color colour;
    };
    // Each of these must be accepted, even the last, which starts at x = 325 on a canvas 320 wide
    // and so changes no pixel. For the fractional ones SDL's rounding decides which pixels are
    // covered, and the game's must agree.
    const Veil veils[] = {
        {"over the whole canvas", {0, 0, kCanvasW, kCanvasH}, {51, 15, 33, 254}},
        {"beyond the canvas", {-5, -5, kCanvasW + 10, kCanvasH + 10}, {51, 15, 33, 128}},
        {"on fractions of pixels", {10.6f, 20.4f, 100.7f, 50.2f}, {255, 255, 255, 3}},
        {"thinner than a pixel", {30, 40, 0.3f, 0.4f}, {0, 200, 90, 200}},
        {"off the canvas", {kCanvasW + 5, 0, 10, 10}, {0, 200, 90, 200}},
    };
    for (const Veil& veil : veils) {
        drawScene();
        SDL_SetRenderDrawColor(renderer_, veil.colour.r, veil.colour.g, veil.colour.b,
                               veil.colour.a);
        SDL_RenderFillRectF(renderer_, &veil.rect);
        const std::vector<std::uint32_t> sdl = readBack();

        // The clear in drawScene wipes the first veil, so both start from the same picture.
        // Nothing is flushed before the next call: if it blended ahead of the queued pieces, they
        // would later be drawn over the veil.
        drawScene();
        ASSERT_TRUE(blendFillInWindow(renderer_, veil.rect, veil.colour)) << veil.what;
        EXPECT_EQ(readBack(), sdl) << veil.what;
    }
}

TEST_F(WindowBlendInWindowTest, LeavesOtherSetupsToSdl) {
    const SDL_FRect veil{0, 0, kCanvasW, kCanvasH};
    const SDL_Color colour{51, 15, 33, 128};
    drawScene();
    const std::vector<std::uint32_t> before = readBack();

    // Each setup is undone before the next, so a refusal can only come from the one setting under
    // test.
    const SDL_Rect clip{10, 10, 50, 50};
    SDL_RenderSetClipRect(renderer_, &clip);
    EXPECT_FALSE(blendFillInWindow(renderer_, veil, colour)) << "clipped";
    SDL_RenderSetClipRect(renderer_, nullptr);

    SDL_RenderSetScale(renderer_, 2, 2);
    EXPECT_FALSE(blendFillInWindow(renderer_, veil, colour)) << "scaled";
    SDL_RenderSetScale(renderer_, 1, 1);

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
    EXPECT_FALSE(blendFillInWindow(renderer_, veil, colour)) << "adding";
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // One comparison covers all three refusals, since changing the clip, scale or blend mode draws
    // nothing by itself.
    EXPECT_EQ(readBack(), before);
}

}  // namespace
}  // namespace velora::platform::sdl
