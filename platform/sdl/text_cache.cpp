#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velora::platform::sdl {
namespace {

bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

// The line's left edge within a block `blockWidth` wide.
int lineOffset(Align align, int blockWidth, int lineWidth) {
    switch (align) {
        case Align::Left:
            return 0;
        case Align::Center:
            return (blockWidth - lineWidth) / 2;
        case Align::Right:
            return blockWidth - lineWidth;
    }
    return 0;
}

}  // namespace

SDL_Color toSdl(Color color) {
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts) {}

TextCache::~TextCache() {
    for (auto& [owner, entry] : entries_) {
        release(entry);
    }
}

const RenderedText& TextCache::get(const void* owner, const std::weak_ptr<const void>& lifetime,
                                   std::uint64_t revision, std::string_view text,
                                   const TextSpec& spec) {
    auto [it, added] = entries_.try_emplace(owner);
    Entry& entry = it->second;
    if (!added && sameOwner(entry.lifetime, lifetime) && !entry.lifetime.expired() &&
        entry.revision == revision && entry.spec == spec) {
        return entry.rendered;
    }
    release(entry);
    entry.lifetime = lifetime;
    entry.revision = revision;
    entry.spec = spec;
    entry.rendered = build(text, spec);
    return entry.rendered;
}

void TextCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lifetime.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::release(Entry& entry) {
    if (entry.rendered.texture != nullptr) {
        SDL_DestroyTexture(entry.rendered.texture);
    }
    entry.rendered = {};
}

RenderedText TextCache::build(std::string_view text, const TextSpec& spec) {
    ++builds_;
    RenderedText rendered;
    rendered.block = fitText(text, spec.boxWidth, spec.boxHeight, spec.pixelSize,
                             {.bold = spec.bold,
                              .wrap = spec.wrap,
                              .balance = spec.align == Align::Center,
                              .smallestPixelSize = spec.smallestPixelSize},
                             fonts_);
    const TextBlock& block = rendered.block;
    if (block.width <= 0 || block.height <= 0) {
        return rendered;
    }
    const int rim = spec.outline ? std::max(1, (block.pixelSize + 6) / 12) : 0;
    TTF_Font* font = fonts_.font(block.pixelSize, spec.bold);
    TTF_Font* rimFont = rim > 0 ? fonts_.font(block.pixelSize, spec.bold, rim) : nullptr;
    if (font == nullptr || (rim > 0 && rimFont == nullptr)) {
        return rendered;
    }
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(
        0, block.width + 2 * rim, block.height + 2 * rim, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas == nullptr) {
        return rendered;
    }
    SDL_FillRect(canvas, nullptr, 0);
    const SDL_Color ink = toSdl({spec.color.r, spec.color.g, spec.color.b, 1});
    const SDL_Color rimInk =
        spec.outline ? toSdl({spec.outline->r, spec.outline->g, spec.outline->b, 1}) : ink;
    const int lineHeight = fonts_.lineHeight(block.pixelSize, spec.bold);
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        if (line.empty()) {
            continue;
        }
        const int x =
            lineOffset(spec.align, block.width, fonts_.width(line, block.pixelSize, spec.bold));
        const int y = static_cast<int>(i) * lineHeight;
        // The first layer is copied as it is; blending it onto the clear
        // canvas would darken the glyphs' soft edges.
        if (rimFont != nullptr) {
            if (SDL_Surface* edge = TTF_RenderUTF8_Blended(rimFont, line.c_str(), rimInk)) {
                SDL_SetSurfaceBlendMode(edge, SDL_BLENDMODE_NONE);
                SDL_Rect at{x, y, edge->w, edge->h};
                SDL_BlitSurface(edge, nullptr, canvas, &at);
                SDL_FreeSurface(edge);
            }
        }
        if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), ink)) {
            SDL_SetSurfaceBlendMode(glyphs, rim > 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_Rect at{x + rim, y + rim, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, canvas, &at);
            SDL_FreeSurface(glyphs);
        }
    }
    rendered.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    rendered.width = canvas->w;
    rendered.height = canvas->h;
    rendered.rim = rim;
    SDL_FreeSurface(canvas);
    if (rendered.texture != nullptr) {
        SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(rendered.texture, channel(spec.color.a));
    }
    return rendered;
}

}  // namespace velora::platform::sdl
