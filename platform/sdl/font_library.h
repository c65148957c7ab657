#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/present/text_layout.h"
#include "platform/sdl/mapped_file.h"

namespace velora::platform::sdl {

// The game's typeface in its regular and bold weights, where its Debian
// package installs them or else found through fontconfig, and opened with
// SDL_ttf at whatever pixel sizes are asked for.
// Needs TTF_Init; the fonts close with the library.
class FontLibrary final : public present::TextMeasure {
  public:
    // The letters of Turkish that a font must have for the game to be read.
    static constexpr const char* kTurkishLetters = "çğıöşüÇĞİÖŞÜ";

    // Finds the faces and checks they have the Turkish letters; null with
    // the reason when no usable font is installed.
    static std::unique_ptr<FontLibrary> load(std::string& error);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face at a pixel size (sizes below 1 count as 1), null only when
    // SDL_ttf cannot open it. With an outline, it draws only the glyphs'
    // outer edge, that many pixels wide. Open until kMostOpenFonts others
    // have been asked for since: the face may be gone after the next call
    // for another size.
    TTF_Font* font(int pixelSize, bool bold, int outline = 0);
    const std::string& path(bool bold) const { return paths_[bold ? 1 : 0]; }

    int width(std::string_view utf8, int pixelSize, bool bold) override;
    // The sum of the characters' advances, without shaping.
    int estimate(std::string_view utf8, int pixelSize, bool bold) override;
    int lineHeight(int pixelSize, bool bold) override;

  private:
    FontLibrary() = default;

    std::string paths_[2];
    // The font files, mapped once; SDL_ttf reads glyphs from these bytes at
    // every size it opens.
    std::unique_ptr<MappedFile> files_[2];
    // Each size holds its own face, glyph cache and shaping tables, about
    // 100 kB: a screen draws with a few, and layout tries others on the way.
    // A whole game costs no more drawn with five than with every size kept.
    static constexpr std::size_t kMostOpenFonts = 5;
    struct Open {
        TTF_Font* font;
        std::uint64_t lastUse;
    };
    std::map<std::tuple<bool, int, int>, Open> fonts_;
    std::uint64_t uses_ = 0;
    // Advances by size and weight, for the characters up to kKeptAdvances:
    // Latin with Turkish's letters; -1 where not asked for yet.
    static constexpr char32_t kKeptAdvances = 0x180;
    std::map<std::pair<bool, int>, std::vector<int>> advances_;
};

}  // namespace velora::platform::sdl
