#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velora::platform::sdl {
namespace {

Uint8 channel(float value) {
    // Rounds to the nearest step, so 0.5 gives 127.5 and then 128; values outside 0 to 1 are
    // clamped first, as the cast would wrap them.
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
    : renderer_(renderer), fonts_(fonts) {
    SDL_RendererInfo info;
    software_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextCache::~TextCache() {
    for (auto& [owner, entry] : entries_) {
        release(entry.rendered);
    }
    for (Kept& kept : kept_) {
        release(kept.rendered);
    }
}

const RenderedText& TextCache::get(const Widget& widget, std::string_view text,
                                   const TextSpec& look) {
    auto [it, added] = entries_.try_emplace(&widget);
    Entry& entry = it->second;
    if (!added && entry.widget.get() == &widget && entry.revision == widget.revision() &&
        entry.look == look) {
        return entry.rendered;
    }
    if (!added && !entry.widget) {
        // A gone widget's entry, at the address this one was made at.
        keep(entry);
    } else {
        release(entry.rendered);
    }
    entry.widget = &widget;
    entry.revision = widget.revision();
    entry.look = look;
    entry.drawn = present::drawablePart(text);
    if (std::optional<RenderedText> kept = takeKept(entry.drawn, look)) {
        entry.rendered = *kept;
    } else {
        entry.rendered = build(entry.drawn, look);
    }
    return entry.rendered;
}

void TextCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.widget) {
            keep(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<RenderedText> TextCache::takeKept(std::string_view drawn, const TextSpec& look) {
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) {
        return kept.look == look && kept.drawn == drawn;
    });
    if (found == kept_.end()) {
        return std::nullopt;
    }
    RenderedText rendered = found->rendered;
    keptBytes_ -= found->bytes;
    kept_.erase(found);
    return rendered;
}

void TextCache::keep(Entry& entry) {
    const std::size_t bytes = static_cast<std::size_t>(entry.rendered.width) *
                              static_cast<std::size_t>(entry.rendered.height) * 4;
    if (entry.rendered.texture == nullptr || bytes > kMostKeptBytes) {
        release(entry.rendered);
        return;
    }
    kept_.push_back({std::move(entry.drawn), entry.look, entry.rendered, bytes});
    entry.rendered = {};
    keptBytes_ += bytes;
    while (keptBytes_ > kMostKeptBytes) {
        keptBytes_ -= kept_.front().bytes;
        release(kept_.front().rendered);
        kept_.erase(kept_.begin());
    }
}

void TextCache::release(RenderedText& rendered) {
    if (rendered.texture != nullptr) {
        SDL_DestroyTexture(rendered.texture);
    }
    rendered = {};
}

TextCache::TextCanvas TextCache::openCanvas(int width, int height) {
    TextCanvas canvas;
    if (software_) {
        // SDL's software renderer keeps a texture as a plain surface of this
        // format: the glyphs go straight into its pixels, with no surface
        // between to be made, cleared and copied.
        canvas.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
        void* pixels = nullptr;
        int pitch = 0;
        if (canvas.texture != nullptr &&
            SDL_LockTexture(canvas.texture, nullptr, &pixels, &pitch) == 0) {
            canvas.surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                                SDL_PIXELFORMAT_ARGB8888);
        }
        if (canvas.surface == nullptr) {
            closeCanvas(canvas);
            return {};
        }
    } else {
        canvas.surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    if (canvas.surface != nullptr) {
        SDL_FillRect(canvas.surface, nullptr, 0);
    }
    return canvas;
}

SDL_Texture* TextCache::closeCanvas(TextCanvas& canvas) {
    SDL_Texture* texture = canvas.texture;
    if (texture != nullptr) {
        SDL_UnlockTexture(texture);
        if (canvas.surface == nullptr) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    } else if (canvas.surface != nullptr) {
        texture = SDL_CreateTextureFromSurface(renderer_, canvas.surface);
    }
    SDL_FreeSurface(canvas.surface);
    canvas = {};
    return texture;
}

RenderedText TextCache::build(std::string_view drawn, const TextSpec& look) {
    ++builds_;
    RenderedText rendered;
    rendered.build = builds_;
    rendered.block = layouts_.fit(drawn,
                                  {.width = look.boxWidth,
                                   .height = look.boxHeight,
                                   .pixelSize = look.pixelSize,
                                   .options = {.bold = look.bold,
                                               .wrap = look.wrap,
                                               .balance = look.align == Align::Center,
                                               .smallestPixelSize = look.smallestPixelSize}},
                                  fonts_);
    const present::TextBlock& block = rendered.block;
    if (block.width <= 0 || block.height <= 0) {
        return rendered;
    }
    const int rim = look.outline ? std::max(1, (block.pixelSize + 6) / 12) : 0;
    TTF_Font* font = fonts_.font(block.pixelSize, look.bold);
    TTF_Font* rimFont = rim > 0 ? fonts_.font(block.pixelSize, look.bold, rim) : nullptr;
    if (font == nullptr || (rim > 0 && rimFont == nullptr)) {
        return rendered;
    }
    TextCanvas painting = openCanvas(block.width + 2 * rim, block.height + 2 * rim);
    SDL_Surface* canvas = painting.surface;
    if (canvas == nullptr) {
        return rendered;
    }
    const SDL_Color ink = toSdl({look.color.r, look.color.g, look.color.b, 1});
    const SDL_Color rimInk =
        look.outline ? toSdl({look.outline->r, look.outline->g, look.outline->b, 1}) : ink;
    const int lineHeight = fonts_.lineHeight(block.pixelSize, look.bold);
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        if (line.empty()) {
            continue;
        }
        const int x = lineOffset(look.align, block.width, block.lineWidths[i]);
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
    rendered.width = canvas->w;
    rendered.height = canvas->h;
    rendered.rim = rim;
    rendered.texture = closeCanvas(painting);
    if (rendered.texture != nullptr) {
        SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(rendered.texture, channel(look.color.a));
    }
    return rendered;
}

}  // namespace velora::platform::sdl
