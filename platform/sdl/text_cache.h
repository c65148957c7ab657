#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/color.h"
#include "platform/handle.h"
#include "platform/present/text_layout.h"
#include "platform/sdl/font_library.h"
#include "platform/widgets.h"

namespace velora::platform::sdl {

// How a piece of text is laid out and coloured, in output pixels.
struct TextSpec {
    int boxWidth = 0;
    int boxHeight = 0;
    int pixelSize = 0;
    int smallestPixelSize = present::kSmallestPixelSize;
    bool wrap = true;
    bool bold = false;
    Align align = Align::Center;
    Color color;
    // A rim around the glyphs, drawn when the colour alone would not stand
    // out from what lies beneath.
    std::optional<Color> outline;
    // Where in the widget's whole text the text starts (a window of a long
    // list): a new window is a new texture.
    std::size_t firstLine = 0;

    friend bool operator==(const TextSpec&, const TextSpec&) = default;
};

// Text rendered into one texture.
struct RenderedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // Pixels the outline adds on each side of the glyphs.
    int rim = 0;
    present::TextBlock block;
    // Which build of the cache made it: textures are compared by it.
    std::uint64_t build = 0;
};

// One texture per widget, kept while the widget lives and built again only
// when the widget's revision or its TextSpec (size, colour, outline) changes:
// the text is never compared, since every change of it is a new revision.
class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // The widget's texture of `text`, the text it shows now. A widget made
    // at the address of one that has gone never gets the old texture.
    const RenderedText& get(const Widget& widget, std::string_view text, const TextSpec& look);
    // Frees the textures of widgets that are gone.
    void sweep();
    // Textures built so far.
    std::uint64_t builds() const { return builds_; }
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Handle<const Widget> widget;
        std::uint64_t revision = 0;
        TextSpec look;
        RenderedText rendered;
    };

    RenderedText build(std::string_view text, const TextSpec& look);
    void release(Entry& entry);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::unordered_map<const Widget*, Entry> entries_;
    std::uint64_t builds_ = 0;
};

SDL_Color toSdl(Color color);

}  // namespace velora::platform::sdl
