#include "platform/sdl/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/text_cache.h"
#include "platform/sdl/window_blend.h"

namespace velora::platform::sdl {
namespace {

SDL_Vertex vertex(float x, float y, SDL_Color color) {
    return SDL_Vertex{{x, y}, color, {0, 0}};
}

// Solid: the shade's colour. Clear: the same, fully transparent, as the
// outer edge of a fading rim is.
enum class Alpha { Solid, Clear };

// Colour from `top` at y = from to `bottom` at y = to.
struct Shade {
    Color top;
    Color bottom;
    float from;
    float to;

    SDL_Color at(float y, Alpha alpha) const {
        const float t = to > from ? std::clamp((y - from) / (to - from), 0.0f, 1.0f) : 0;
        SDL_Color c = toSdl({top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                             top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t});
        if (alpha == Alpha::Clear) {
            c.a = 0;
        }
        return c;
    }
};

// Plain rectangles. An opaque colour is written rather than blended: it
// comes out the same, and a software renderer writes it many times faster.
// A translucent one over the window's own pixels is blended by the game,
// as SDL would blend it, several pixels at a time.
void fillRects(SDL_Renderer* renderer, const SDL_FRect* rects, int count, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_BlendMode blending = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &blending);
    if (color.a == SDL_ALPHA_OPAQUE && blending == SDL_BLENDMODE_BLEND) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectsF(renderer, rects, count);
        SDL_SetRenderDrawBlendMode(renderer, blending);
        return;
    }
    if (count == 1 && blendFillInWindow(renderer, rects[0], color)) {
        return;
    }
    SDL_RenderFillRectsF(renderer, rects, count);
}

// The lists a shape is built in, kept from one shape to the next so that
// drawing allocates nothing once they have grown. Drawing is the main loop's.
struct Scratch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<int> rimInner;
    std::vector<int> rimOuter;
    std::vector<int> secondHalves;
};

Scratch& scratch() {
    static Scratch lists;
    lists.vertices.clear();
    lists.indices.clear();
    lists.rimInner.clear();
    lists.rimOuter.clear();
    lists.secondHalves.clear();
    return lists;
}

// A convex outline filled as a fan, with a ring around it whose outer edge
// is transparent: the fade is what makes the edge look smooth.
template <std::size_t n>
void fillConvex(SDL_Renderer* renderer, const std::array<SDL_FPoint, n>& points,
                const std::array<SDL_FPoint, n>& normals, SDL_FPoint centre, const Shade& shade,
                float pixel) {
    const float half = pixel * 0.5f;
    Scratch& lists = scratch();
    std::vector<SDL_Vertex>& vertices = lists.vertices;
    std::vector<int>& indices = lists.indices;
    vertices.push_back(vertex(centre.x, centre.y, shade.at(centre.y, Alpha::Solid)));
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_FPoint p = points[i];
        const SDL_FPoint d = normals[i];
        const float innerY = p.y - d.y * half;
        const float outerY = p.y + d.y * half;
        vertices.push_back(vertex(p.x - d.x * half, innerY, shade.at(innerY, Alpha::Solid)));
        vertices.push_back(vertex(p.x + d.x * half, outerY, shade.at(outerY, Alpha::Clear)));
    }
    for (int i = 0; i < static_cast<int>(n); ++i) {
        const int j = (i + 1) % static_cast<int>(n);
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

// A rectangle with rounded corners as one list of triangles, each with a
// small bounding box (a software renderer tests every pixel of a triangle's
// box, so one fan over a whole card is slow): four quarter discs around the
// inner corners, the edges between them, the middle, and a ring along the
// outline that fades out over one pixel. Every triangle shares its vertices
// with its neighbours, so nothing is covered twice and a translucent fill
// stays even. An opaque fill leaves its middle to two overlapping plain
// rectangles, which a software renderer fills much faster; only a band a
// few pixels deep along each edge stays geometry, as rectangles are cut to
// whole pixels and would not meet the smooth corners.
void fillRounded(SDL_Renderer* renderer, const SDL_FRect& rect, float radius, const Shade& shade,
                 float pixel) {
    const float half = pixel * 0.5f;
    const float left = rect.x;
    const float top = rect.y;
    const float right = rect.x + rect.w;
    const float bottom = rect.y + rect.h;
    const int segments = std::clamp(static_cast<int>(radius / pixel / 3), 3, 24);
    const SDL_FPoint centres[4] = {{right - radius, top + radius},
                                   {right - radius, bottom - radius},
                                   {left + radius, bottom - radius},
                                   {left + radius, top + radius}};
    // Exact directions at the ends of each quarter, so that neighbouring
    // pieces meet on the same coordinates.
    const SDL_FPoint axes[5] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};

    Scratch& lists = scratch();
    std::vector<SDL_Vertex>& vertices = lists.vertices;
    std::vector<int>& indices = lists.indices;
    auto add = [&](float x, float y, Alpha alpha) {
        vertices.push_back(vertex(x, y, shade.at(y, alpha)));
        return static_cast<int>(vertices.size()) - 1;
    };
    int centre[4];
    int firstInner[4];
    int lastInner[4];
    std::vector<int>& rimInner = lists.rimInner;
    std::vector<int>& rimOuter = lists.rimOuter;
    for (int corner = 0; corner < 4; ++corner) {
        const SDL_FPoint c = centres[corner];
        centre[corner] = add(c.x, c.y, Alpha::Solid);
        for (int s = 0; s <= segments; ++s) {
            SDL_FPoint d = axes[corner];
            if (s == segments) {
                d = axes[corner + 1];
            } else if (s > 0) {
                const double angle = std::atan2(axes[corner].y, axes[corner].x) +
                                     std::numbers::pi / 2 * s / segments;
                d = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
            }
            const int inner =
                add(c.x + d.x * (radius - half), c.y + d.y * (radius - half), Alpha::Solid);
            const int outer =
                add(c.x + d.x * (radius + half), c.y + d.y * (radius + half), Alpha::Clear);
            if (s > 0) {
                indices.insert(indices.end(), {centre[corner], inner - 2, inner});
            } else {
                firstInner[corner] = inner;
            }
            lastInner[corner] = inner;
            rimInner.push_back(inner);
            rimOuter.push_back(outer);
        }
    }
    // SDL's software renderer takes two triangles in a row that make an
    // even rectangle for a rectangle, and fills that with its corners cut to
    // whole pixels, which leaves gaps beside the triangles next to it; the
    // second halves of the quads therefore come after all the first ones.
    std::vector<int>& secondHalves = lists.secondHalves;
    auto quad = [&](int a, int b, int c, int d) {
        indices.insert(indices.end(), {a, b, c});
        secondHalves.insert(secondHalves.end(), {a, c, d});
    };
    const std::size_t count = rimInner.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = (i + 1) % count;
        quad(rimInner[i], rimOuter[i], rimOuter[j], rimInner[j]);
    }
    const float band = 3 * pixel;
    const float overlap = 2 * pixel;
    const bool opaque = shade.top == shade.bottom && shade.top.a >= 1 && radius >= 2 * band;
    for (int corner = 0; corner < 4; ++corner) {
        const int next = (corner + 1) % 4;
        if (!opaque) {
            quad(centre[corner], lastInner[corner], firstInner[next], centre[next]);
            continue;
        }
        const SDL_FPoint inward{-axes[corner + 1].x * (band - half),
                                -axes[corner + 1].y * (band - half)};
        const SDL_Vertex from = vertices[static_cast<std::size_t>(lastInner[corner])];
        const SDL_Vertex to = vertices[static_cast<std::size_t>(firstInner[next])];
        const int deepTo = add(to.position.x + inward.x, to.position.y + inward.y, Alpha::Solid);
        const int deepFrom =
            add(from.position.x + inward.x, from.position.y + inward.y, Alpha::Solid);
        quad(lastInner[corner], firstInner[next], deepTo, deepFrom);
    }
    if (opaque) {
        // Each reaches into the bands and the corners, so that cutting to
        // whole pixels leaves no gap.
        const SDL_Color c = shade.at(top, Alpha::Solid);
        const float side = radius - band + 2 * overlap;
        const SDL_FRect middle[3] = {
            {left + radius - overlap, top + band - overlap, rect.w - 2 * radius + 2 * overlap,
             rect.h - 2 * band + 2 * overlap},
            {left + band - overlap, top + radius - overlap, side,
             rect.h - 2 * radius + 2 * overlap},
            {right - radius - overlap, top + radius - overlap, side,
             rect.h - 2 * radius + 2 * overlap}};
        fillRects(renderer, middle, 3, c);
    } else {
        quad(centre[3], centre[0], centre[1], centre[2]);
    }
    indices.insert(indices.end(), secondHalves.begin(), secondHalves.end());
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

}  // namespace

void fillRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius, Color color,
                     float pixel) {
    fillRoundedGradient(renderer, rect, radius, color, color, pixel);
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
            fillRects(renderer, &rect, 1, toSdl(top));
            return;
        }
        const SDL_Vertex vertices[4] = {
            vertex(rect.x, rect.y, shade.at(rect.y, Alpha::Solid)),
            vertex(rect.x + rect.w, rect.y, shade.at(rect.y, Alpha::Solid)),
            vertex(rect.x + rect.w, rect.y + rect.h, shade.at(rect.y + rect.h, Alpha::Solid)),
            vertex(rect.x, rect.y + rect.h, shade.at(rect.y + rect.h, Alpha::Solid))};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, nullptr, vertices, 4, indices, 6);
        return;
    }
    fillRounded(renderer, rect, radius, shade, pixel);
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
    const std::array<SDL_FPoint, 4> points = {
        {{from.x - along.x * h + across.x * h, from.y - along.y * h + across.y * h},
         {to.x + along.x * h + across.x * h, to.y + along.y * h + across.y * h},
         {to.x + along.x * h - across.x * h, to.y + along.y * h - across.y * h},
         {from.x - along.x * h - across.x * h, from.y - along.y * h - across.y * h}}};
    const std::array<SDL_FPoint, 4> normals = {
        {{(-along.x + across.x) / std::numbers::sqrt2_v<float>,
          (-along.y + across.y) / std::numbers::sqrt2_v<float>},
         {(along.x + across.x) / std::numbers::sqrt2_v<float>,
          (along.y + across.y) / std::numbers::sqrt2_v<float>},
         {(along.x - across.x) / std::numbers::sqrt2_v<float>,
          (along.y - across.y) / std::numbers::sqrt2_v<float>},
         {(-along.x - across.x) / std::numbers::sqrt2_v<float>,
          (-along.y - across.y) / std::numbers::sqrt2_v<float>}}};
    fillConvex(renderer, points, normals, {(from.x + to.x) / 2, (from.y + to.y) / 2},
               Shade{color, color, 0, 0}, pixel);
}

void strokeRoundedRect(SDL_Renderer* renderer, const SDL_FRect& rect, float radius, float width,
                       Color color, float pixel) {
    if (rect.w <= 0 || rect.h <= 0 || color.a <= 0) {
        return;
    }
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    const int segments = std::clamp(static_cast<int>(radius / pixel / 4), 2, 16);
    const SDL_FPoint centres[4] = {{rect.x + rect.w - radius, rect.y + radius},
                                   {rect.x + rect.w - radius, rect.y + rect.h - radius},
                                   {rect.x + radius, rect.y + rect.h - radius},
                                   {rect.x + radius, rect.y + radius}};
    // Round the outline clockwise from the top edge's right end.
    std::vector<SDL_FPoint> path;
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= segments; ++s) {
            const double angle =
                -std::numbers::pi / 2 + std::numbers::pi / 2 * (corner + 1.0 * s / segments);
            path.push_back({centres[corner].x + radius * static_cast<float>(std::cos(angle)),
                            centres[corner].y + radius * static_cast<float>(std::sin(angle))});
        }
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        drawThickLine(renderer, path[i], path[(i + 1) % path.size()], width, color, pixel);
    }
}

}  // namespace velora::platform::sdl
