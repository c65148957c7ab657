#include "platform/sdl/window_blend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace velora::platform::sdl {
namespace {

// Four pixels' bytes, and the same widened so that a byte times a byte fits.
using PixelBytes = std::uint8_t __attribute__((vector_size(16)));
using WidePixelBytes = std::uint16_t __attribute__((vector_size(32)));
constexpr int kPixelsAtATime = 4;

// x / 255 for any x up to 255 * 255, without a division.
std::uint32_t div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// SDL's blended fill: the colour is weighted by its alpha once, each
// channel below by what the alpha leaves, both rounded down. Alpha is kept
// only where the pixels have it; without, SDL leaves its byte zero. Four
// pixels go at a time, each byte in a 16-bit lane, which is the same
// arithmetic as one channel at a time.
void blendRow(std::uint32_t* row, int count, SDL_Color color, bool alpha) {
    const std::uint32_t a = color.a;
    const std::uint32_t keep = 255 - a;
    // By the channel's place in the pixel's value, lowest first: blue,
    // green, red, alpha.
    const std::uint16_t keeps[4] = {
        static_cast<std::uint16_t>(keep), static_cast<std::uint16_t>(keep),
        static_cast<std::uint16_t>(keep), static_cast<std::uint16_t>(alpha ? keep : 0)};
    const std::uint16_t adds[4] = {static_cast<std::uint16_t>(div255(color.b * a)),
                                   static_cast<std::uint16_t>(div255(color.g * a)),
                                   static_cast<std::uint16_t>(div255(color.r * a)),
                                   static_cast<std::uint16_t>(alpha ? a : 0)};
    WidePixelBytes keepLanes{};
    WidePixelBytes addLanes{};
    for (int lane = 0; lane < 4 * kPixelsAtATime; ++lane) {
        const int place = SDL_BYTEORDER == SDL_LIL_ENDIAN ? lane % 4 : 3 - lane % 4;
        keepLanes[lane] = keeps[place];
        addLanes[lane] = adds[place];
    }
    int i = 0;
    for (; i + kPixelsAtATime <= count; i += kPixelsAtATime) {
        PixelBytes bytes;
        std::memcpy(&bytes, row + i, sizeof bytes);
        // div255 spelt out: the vectors are twice what a register holds,
        // which is no type to pass to a function.
        const WidePixelBytes weighted = __builtin_convertvector(bytes, WidePixelBytes) * keepLanes;
        bytes =
            __builtin_convertvector(((weighted + 1 + (weighted >> 8)) >> 8) + addLanes, PixelBytes);
        std::memcpy(row + i, &bytes, sizeof bytes);
    }
    for (; i < count; ++i) {
        std::uint32_t blended = 0;
        for (int place = 0; place < 4; ++place) {
            const std::uint32_t value = (row[i] >> (8 * place)) & 0xFF;
            blended |= (div255(value * keeps[place]) + adds[place]) << (8 * place);
        }
        row[i] = blended;
    }
}

}  // namespace

bool blendFill(SDL_Surface& surface, const SDL_Rect& area, SDL_Color color) {
    const SDL_PixelFormat& format = *surface.format;
    if (format.BytesPerPixel != 4 || format.Rmask != 0x00FF0000 || format.Gmask != 0x0000FF00 ||
        format.Bmask != 0x000000FF || (format.Amask != 0 && format.Amask != 0xFF000000)) {
        return false;
    }
    // The surface's own clip rectangle is left as the renderer last drew
    // with: only its bounds count.
    const SDL_Rect bounds{0, 0, surface.w, surface.h};
    SDL_Rect clip{};
    if (SDL_IntersectRect(&area, &bounds, &clip) == SDL_FALSE) {
        return true;
    }
    const bool locked = SDL_MUSTLOCK(&surface);
    if (locked && SDL_LockSurface(&surface) < 0) {
        return false;
    }
    auto* first = static_cast<Uint8*>(surface.pixels) + clip.y * surface.pitch;
    for (int y = 0; y < clip.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(first + y * surface.pitch) + clip.x;
        blendRow(row, clip.w, color, format.Amask != 0);
    }
    if (locked) {
        SDL_UnlockSurface(&surface);
    }
    return true;
}

bool blendFillInWindow(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_RendererInfo info;
    SDL_BlendMode blending = SDL_BLENDMODE_NONE;
    float scaleX = 0;
    float scaleY = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (window == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE) == 0 || SDL_GetRenderTarget(renderer) != nullptr ||
        SDL_RenderIsClipEnabled(renderer) == SDL_TRUE ||
        SDL_GetRenderDrawBlendMode(renderer, &blending) != 0 || blending != SDL_BLENDMODE_BLEND ||
        scaleX != 1 || scaleY != 1) {
        return false;
    }
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    if (viewport.x != 0 || viewport.y != 0 || SDL_RenderFlush(renderer) != 0) {
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return false;
    }
    // As SDL's software renderer places a fill: truncated to whole pixels,
    // at least one wide, inside the viewport.
    const SDL_Rect area{static_cast<int>(rect.x), static_cast<int>(rect.y),
                        std::max(static_cast<int>(rect.w), 1),
                        std::max(static_cast<int>(rect.h), 1)};
    SDL_Rect inside{};
    if (SDL_IntersectRect(&area, &viewport, &inside) == SDL_FALSE) {
        return true;
    }
    return blendFill(*surface, inside, color);
}

}  // namespace velora::platform::sdl
