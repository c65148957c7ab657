#include "platform/sdl/window_icon.h"

#include <vector>

#include "platform/sdl/shapes.h"
#include "platform/sdl/text_cache.h"

namespace velora::platform::sdl {

SDL_Surface* drawIcon(const IconArt& art, int size) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const auto side = static_cast<float>(size);
    fillRoundedRect(renderer, {0, 0, side, side}, art.cornerRadius * side, art.face, 1);
    const SDL_Color ink = toSdl(art.ink);
    for (const std::vector<SDL_FPoint>& shape : art.shapes) {
        std::vector<SDL_Vertex> corners;
        for (const SDL_FPoint& corner : shape) {
            corners.push_back({{corner.x * side, corner.y * side}, ink, {0, 0}});
        }
        // A fan from the first corner covers a convex shape.
        std::vector<int> triangles;
        for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i) {
            triangles.insert(triangles.end(), {0, i, i + 1});
        }
        SDL_RenderGeometry(renderer, nullptr, corners.data(), static_cast<int>(corners.size()),
                           triangles.data(), static_cast<int>(triangles.size()));
    }
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    return surface;
}

}  // namespace velora::platform::sdl
