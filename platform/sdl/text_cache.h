#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/color.h"
#include "platform/handle.h"
#include "platform/present/text_layout.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/recent_layouts.h"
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
// The textures of widgets that are gone are kept a while, up to
// kMostKeptBytes, for a new widget with the same text and look: a screen
// shown again finds its captions and titles drawn, and layouts outlive
// their widgets too (RecentLayouts).
class TextCache {
  public:
    // About one screen's texts.
    static constexpr std::size_t kMostKeptBytes = 512 * 1024;

    TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // The widget's texture of `text`, the text it shows now. A widget made
    // at the address of one that has gone never gets the old texture.
    const RenderedText& get(const Widget& widget, std::string_view text, const TextSpec& look);
    // Keeps the textures of widgets that are gone, freeing the oldest kept
    // beyond kMostKeptBytes.
    void sweep();
    // Textures built so far.
    std::uint64_t builds() const { return builds_; }
    std::size_t size() const { return entries_.size(); }
    // Textures of gone widgets kept for reuse.
    std::size_t kept() const { return kept_.size(); }
    std::size_t keptBytes() const { return keptBytes_; }
    // Layouts made so far; a build whose layout was kept makes none.
    std::uint64_t layoutsMade() const { return layouts_.made(); }

  private:
    struct Entry {
        Handle<const Widget> widget;
        std::uint64_t revision = 0;
        TextSpec look;
        // The part of the text that is drawn, by which a kept texture is found.
        std::string drawn;
        RenderedText rendered;
    };
    struct Kept {
        std::string drawn;
        TextSpec look;
        RenderedText rendered;
        std::size_t bytes = 0;
    };

    // Where a text's glyphs are put together, and the texture they end in.
    struct TextCanvas {
        SDL_Surface* surface = nullptr;
        // Locked while the glyphs go in, when they go straight into it.
        SDL_Texture* texture = nullptr;
    };
    TextCanvas openCanvas(int width, int height);
    SDL_Texture* closeCanvas(TextCanvas& canvas);
    RenderedText build(std::string_view drawn, const TextSpec& look);
    // The kept texture of this text and look, taken out of the kept ones.
    std::optional<RenderedText> takeKept(std::string_view drawn, const TextSpec& look);
    void keep(Entry& entry);
    void release(RenderedText& rendered);

    SDL_Renderer* renderer_;
    bool software_ = false;
    FontLibrary& fonts_;
    std::unordered_map<const Widget*, Entry> entries_;
    RecentLayouts layouts_;
    // Oldest first.
    std::vector<Kept> kept_;
    std::size_t keptBytes_ = 0;
    std::uint64_t builds_ = 0;
};

SDL_Color toSdl(Color color);

}  // namespace velora::platform::sdl
