#include "platform/sdl/window_blend.h"

#include <algorithm>
#include <cstdint>

#include "platform/sdl/pixel_blend.h"

namespace velora::platform::sdl {

bool blendsPixelsOf(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000 && format.Gmask == 0x0000FF00 &&
           format.Bmask == 0x000000FF && (format.Amask == 0 || format.Amask == 0xFF000000);
}

bool blendFill(SDL_Surface& surface, const SDL_Rect& area, SDL_Color color) {
    const SDL_PixelFormat& format = *surface.format;
    if (!blendsPixelsOf(format)) {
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
    const BlendWeights weights = blendWeights(color, format.Amask != 0);
    auto* first = static_cast<Uint8*>(surface.pixels) + clip.y * surface.pitch;
    for (int y = 0; y < clip.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(first + y * surface.pitch) + clip.x;
        blendPixels(row, row, clip.w, weights);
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
