#include "platform/sdl/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/text_cache.h"

namespace velora::platform::sdl {
namespace {

SDL_Vertex vertex(float x, float y, SDL_Color color) {
    return SDL_Vertex{{x, y}, color, {0, 0}};
}

// Colour from `top` at y = from to `bottom` at y = to.
struct Shade {
    Color top;
    Color bottom;
    float from;
    float to;

    SDL_Color at(float y, bool clear) const {
        const float t = to > from ? std::clamp((y - from) / (to - from), 0.0f, 1.0f) : 0;
        SDL_Color c = toSdl({top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                             top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t});
        if (clear) {
            c.a = 0;
        }
        return c;
    }
};

// A convex outline filled as a fan, with a ring around it whose outer edge
// is transparent: the fade is what makes the edge look smooth.
void fillConvex(SDL_Renderer* renderer, const std::vector<SDL_FPoint>& points,
                const std::vector<SDL_FPoint>& normals, SDL_FPoint centre, const Shade& shade,
                float pixel) {
    const float half = pixel * 0.5f;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const int n = static_cast<int>(points.size());
    vertices.reserve(static_cast<std::size_t>(2 * n + 1));
    vertices.push_back(vertex(centre.x, centre.y, shade.at(centre.y, false)));
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint p = points[static_cast<std::size_t>(i)];
        const SDL_FPoint d = normals[static_cast<std::size_t>(i)];
        const float innerY = p.y - d.y * half;
        const float outerY = p.y + d.y * half;
        vertices.push_back(vertex(p.x - d.x * half, innerY, shade.at(innerY, false)));
        vertices.push_back(vertex(p.x + d.x * half, outerY, shade.at(outerY, true)));
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const int inner = 1 + 2 * i;
        const int outer = inner + 1;
        const int nextInner = 1 + 2 * j;
        const int nextOuter = nextInner + 1;
        indices.insert(indices.end(), {0, inner, nextInner});
        indices.insert(indices.end(), {inner, outer, nextOuter, inner, nextOuter, nextInner});
    }
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

// One rounded corner: a quarter disc around `centre`, from `start` through a
// quarter turn, with the same fading rim as fillConvex.
void fillCorner(SDL_Renderer* renderer, SDL_FPoint centre, float radius, float start, int segments,
                SDL_Color color, float pixel) {
    const float half = pixel * 0.5f;
    SDL_Color clear = color;
    clear.a = 0;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(static_cast<std::size_t>(2 * (segments + 1) + 1));
    vertices.push_back(vertex(centre.x, centre.y, color));
    for (int s = 0; s <= segments; ++s) {
        const float angle = start + static_cast<float>(std::numbers::pi / 2) *
                                        static_cast<float>(s) / static_cast<float>(segments);
        const SDL_FPoint d{std::cos(angle), std::sin(angle)};
        vertices.push_back(
            vertex(centre.x + d.x * (radius - half), centre.y + d.y * (radius - half), color));
        vertices.push_back(
            vertex(centre.x + d.x * (radius + half), centre.y + d.y * (radius + half), clear));
    }
    for (int s = 0; s < segments; ++s) {
        const int inner = 1 + 2 * s;
        const int outer = inner + 1;
        indices.insert(indices.end(), {0, inner, inner + 2});
        indices.insert(indices.end(), {inner, outer, outer + 2, inner, outer + 2, inner + 2});
    }
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

}  // namespace

void fillRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius, Color color,
                     float pixel) {
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    if (rect.w <= 0 || rect.h <= 0 || color.a <= 0 || radius < pixel) {
        fillRoundedGradient(renderer, rect, radius, color, color, pixel);
        return;
    }
    // Solid rectangles for the body and geometry only for the four corners:
    // a software renderer blends rectangles many times faster than
    // triangles, and a screen is mostly rounded cards.
    const SDL_Color c = toSdl(color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    const SDL_FRect body[3] = {
        {rect.x + radius, rect.y, rect.w - 2 * radius, rect.h},
        {rect.x, rect.y + radius, radius, rect.h - 2 * radius},
        {rect.x + rect.w - radius, rect.y + radius, radius, rect.h - 2 * radius}};
    SDL_RenderFillRectsF(renderer, body, 3);
    const int segments = std::clamp(static_cast<int>(radius / pixel / 3), 3, 24);
    constexpr float kQuarter = static_cast<float>(std::numbers::pi / 2);
    fillCorner(renderer, {rect.x + rect.w - radius, rect.y + radius}, radius, -kQuarter, segments,
               c, pixel);
    fillCorner(renderer, {rect.x + rect.w - radius, rect.y + rect.h - radius}, radius, 0, segments,
               c, pixel);
    fillCorner(renderer, {rect.x + radius, rect.y + rect.h - radius}, radius, kQuarter, segments, c,
               pixel);
    fillCorner(renderer, {rect.x + radius, rect.y + radius}, radius, 2 * kQuarter, segments, c,
               pixel);
}

void fillRoundedGradient(SDL_Renderer* renderer, const SDL_FRect& rect, float radius, Color top,
                         Color bottom, float pixel) {
    if (rect.w <= 0 || rect.h <= 0 || (top.a <= 0 && bottom.a <= 0)) {
        return;
    }
    const Shade shade{top, bottom, rect.y, rect.y + rect.h};
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    if (radius < pixel) {
        if (top == bottom) {
            const SDL_Color c = toSdl(top);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &rect);
            return;
        }
        const SDL_Vertex vertices[4] = {
            vertex(rect.x, rect.y, shade.at(rect.y, false)),
            vertex(rect.x + rect.w, rect.y, shade.at(rect.y, false)),
            vertex(rect.x + rect.w, rect.y + rect.h, shade.at(rect.y + rect.h, false)),
            vertex(rect.x, rect.y + rect.h, shade.at(rect.y + rect.h, false))};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, nullptr, vertices, 4, indices, 6);
        return;
    }
    // Enough segments per corner that no facet is longer than a few pixels.
    const int segments = std::clamp(static_cast<int>(radius / pixel / 3), 3, 24);
    const SDL_FPoint corners[4] = {{rect.x + rect.w - radius, rect.y + radius},
                                   {rect.x + rect.w - radius, rect.y + rect.h - radius},
                                   {rect.x + radius, rect.y + rect.h - radius},
                                   {rect.x + radius, rect.y + radius}};
    std::vector<SDL_FPoint> points;
    std::vector<SDL_FPoint> normals;
    points.reserve(static_cast<std::size_t>(4 * (segments + 1)));
    normals.reserve(points.capacity());
    for (int corner = 0; corner < 4; ++corner) {
        const float start =
            static_cast<float>(-std::numbers::pi / 2 + corner * std::numbers::pi / 2);
        for (int s = 0; s <= segments; ++s) {
            const float angle = start + static_cast<float>(std::numbers::pi / 2) *
                                            static_cast<float>(s) / static_cast<float>(segments);
            const SDL_FPoint normal{std::cos(angle), std::sin(angle)};
            points.push_back(
                {corners[corner].x + normal.x * radius, corners[corner].y + normal.y * radius});
            normals.push_back(normal);
        }
    }
    fillConvex(renderer, points, normals, {rect.x + rect.w / 2, rect.y + rect.h / 2}, shade, pixel);
}

void drawThickLine(SDL_Renderer* renderer, SDL_FPoint from, SDL_FPoint to, float width, Color color,
                   float pixel) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    if (length <= 0) {
        return;
    }
    const SDL_FPoint along{dx / length, dy / length};
    const SDL_FPoint across{-along.y, along.x};
    const float h = width / 2;
    const std::vector<SDL_FPoint> points = {
        {from.x - along.x * h + across.x * h, from.y - along.y * h + across.y * h},
        {to.x + along.x * h + across.x * h, to.y + along.y * h + across.y * h},
        {to.x + along.x * h - across.x * h, to.y + along.y * h - across.y * h},
        {from.x - along.x * h - across.x * h, from.y - along.y * h - across.y * h}};
    const std::vector<SDL_FPoint> normals = {
        {(-along.x + across.x) / std::numbers::sqrt2_v<float>,
         (-along.y + across.y) / std::numbers::sqrt2_v<float>},
        {(along.x + across.x) / std::numbers::sqrt2_v<float>,
         (along.y + across.y) / std::numbers::sqrt2_v<float>},
        {(along.x - across.x) / std::numbers::sqrt2_v<float>,
         (along.y - across.y) / std::numbers::sqrt2_v<float>},
        {(-along.x - across.x) / std::numbers::sqrt2_v<float>,
         (-along.y - across.y) / std::numbers::sqrt2_v<float>}};
    fillConvex(renderer, points, normals, {(from.x + to.x) / 2, (from.y + to.y) / 2},
               Shade{color, color, 0, 0}, pixel);
}

}  // namespace velora::platform::sdl
