#include "platform/sdl/draw_step.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/shapes.h"

namespace velora::platform::sdl {
namespace {

bool same(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool same(const SDL_FPoint& a, const SDL_FPoint& b) {
    return a.x == b.x && a.y == b.y;
}

bool same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

SDL_FRect grown(const SDL_FRect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

}  // namespace

bool DrawStep::sameLook(const DrawStep& other) const {
    // The clip rectangle counts only while clipping is on: two unclipped steps with different
    // leftover clips are still equal. The owner is not compared at all.
    if (kind != other.kind || clipped != other.clipped || (clipped && !same(clip, other.clip))) {
        return false;
    }
    // Each kind compares just the fields its drawing call uses, so a leftover value in another
    // field does not count as a change. A field newly used in drawStep needs its comparison here
    // too, or a change in it goes unnoticed.
    switch (kind) {
        case Kind::Fill:
            return same(rect, other.rect) && size == other.size && color == other.color;
        case Kind::Gradient:
            return same(rect, other.rect) && size == other.size && color == other.color &&
                   bottom == other.bottom;
        case Kind::Line:
            return same(from, other.from) && same(to, other.to) && size == other.size &&
                   color == other.color;
        case Kind::Outline:
            return same(rect, other.rect) && size == other.size && width == other.width &&
                   color == other.color;
        case Kind::Copy:
            return same(rect, other.rect) && texture == other.texture && build == other.build;
    }
    return false;
}

SDL_FRect DrawStep::reach(float pixel) const {
    // Two output pixels beyond the shape: the soft edge takes half of one,
    // and the renderer rounds to whole ones.
    const float edge = 2 * pixel;
    SDL_FRect area{};
    if (kind == Kind::Line) {
        // A square end reaches past its point by half the width along the
        // line and across it, so its corner by up to 0.71 of the width.
        const float out = size * 0.71f + edge;
        const float left = std::min(from.x, to.x);
        const float top = std::min(from.y, to.y);
        area = {left - out, top - out, std::fabs(to.x - from.x) + 2 * out,
                std::fabs(to.y - from.y) + 2 * out};
    } else if (kind == Kind::Outline) {
        // Its pieces are lines with square ends along the edge.
        area = grown(rect, width * 0.71f + edge);
    } else {
        area = grown(rect, edge);
    }
    if (!clipped) {
        return area;
    }
    const float left = std::max(area.x, static_cast<float>(clip.x));
    const float top = std::max(area.y, static_cast<float>(clip.y));
    const float right = std::min(area.x + area.w, static_cast<float>(clip.x + clip.w));
    const float bottomEdge = std::min(area.y + area.h, static_cast<float>(clip.y + clip.h));
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottomEdge - top)};
}

void drawStep(SDL_Renderer* renderer, const DrawStep& step, float pixel) {
    switch (step.kind) {
        case DrawStep::Kind::Fill:
            fillRoundedRect(renderer, step.rect, step.size, step.color, pixel);
            break;
        case DrawStep::Kind::Gradient:
            fillRoundedGradient(renderer, step.rect, step.size, step.color, step.bottom, pixel);
            break;
        case DrawStep::Kind::Line:
            drawThickLine(renderer, step.from, step.to, step.size, step.color, pixel);
            break;
        case DrawStep::Kind::Outline:
            strokeRoundedRect(renderer, step.rect, step.size, step.width, step.color, pixel);
            break;
        case DrawStep::Kind::Copy:
            SDL_RenderCopyF(renderer, step.texture, nullptr, &step.rect);
            break;
    }
}

}  // namespace velora::platform::sdl
