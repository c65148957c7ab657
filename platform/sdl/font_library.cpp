/*
 * Finds the regular and bold font files, maps them into memory and serves faces and text
 * measurements from them. Loading fills each weight's path and mapping before it opens a probe
 * face, because opening a face reads that mapping. Faces go through one small cache ordered by
 * last use, which measuring and drawing share, so a face pointer should be fetched again rather
 * than kept across calls. Character advances are kept apart from the faces and stay valid after a
 * face is closed or resized.
 */
#include "platform/sdl/font_library.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/sdl/fontconfig_library.h"
#include "text/utf8.h"

namespace velora::platform::sdl {
namespace {

// Where fonts-dejavu-core puts the two faces. Asking fontconfig first costs
// more than the rest of the start-up: it reads its whole configuration and
// font cache.
constexpr const char* kInstalledFaces[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// The first letter of `letters` that the font has no glyph for, or 0.
Uint32 missingLetter(TTF_Font* font, std::string_view letters) {
    for (std::size_t at = 0; at < letters.size(); at = text::nextBoundary(letters, at)) {
        const Uint32 code = text::codePointAt(letters, at);
        if (TTF_GlyphIsProvided32(font, code) == 0) {
            return code;
        }
    }
    return 0;
}

}  // namespace

std::unique_ptr<FontLibrary> FontLibrary::load(std::string& error) {
    std::unique_ptr<FontLibrary> library(new FontLibrary());
    // Index 0 is regular and 1 bold, here as in kInstalledFaces, paths_ and files_.
    const char* patterns[2] = {"DejaVu Sans:weight=regular", "DejaVu Sans:weight=bold"};
    for (int weight = 0; weight < 2; ++weight) {
        std::string& path = library->paths_[weight];
        std::unique_ptr<MappedFile>& file = library->files_[weight];
        file = MappedFile::open(kInstalledFaces[weight]);
        if (file != nullptr) {
            path = kInstalledFaces[weight];
        } else if (std::string why; !findFontFile(patterns[weight], path, why)) {
            error = "no font file at " + std::string(kInstalledFaces[weight]) +
                    ", and fontconfig cannot search for one (" + why +
                    "; install fonts-dejavu-core)";
            return nullptr;
        } else {
            // The search can succeed and still match nothing, which leaves the path empty. That
            // case and a file that cannot be mapped both end in the error below.
            file = path.empty() ? nullptr : MappedFile::open(path);
        }
        if (file == nullptr) {
            error = std::string("no font found for \"") + patterns[weight] +
                    "\" (install fonts-dejavu-core)";
            return nullptr;
        }
        // The probe enters the cache like any other face, so on an early return the library's
        // destructor closes it.
        TTF_Font* probe = library->font(16, weight == 1);
        if (probe == nullptr) {
            error = "cannot open " + library->paths_[weight] + ": " + TTF_GetError();
            return nullptr;
        }
        if (const Uint32 missing = missingLetter(probe, kTurkishLetters)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
            error = library->paths_[weight] + " has no glyph for " + code +
                    " (install fonts-dejavu-core)";
            return nullptr;
        }
    }
    return library;
}

FontLibrary::~FontLibrary() {
    // Faces read from the mapped files, so they must close first; the members, files_ among them,
    // are destroyed only after this body has run.
    for (auto& [key, open] : fonts_) {
        TTF_CloseFont(open.font);
    }
}

TTF_Font* FontLibrary::font(int pixelSize, bool bold, int outline) {
    pixelSize = std::max(1, pixelSize);
    const auto key = std::make_tuple(bold, pixelSize, outline);
    // A counter serves as the clock: the smallest lastUse marks the face left unused longest.
    ++uses_;
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUse = uses_;
        return it->second.font;
    }
    if (fonts_.size() >= kMostOpenFonts) {
        // A face of the same file and outline takes the new size: opening
        // one costs far more, in the shaping tables it would build again.
        auto reused = fonts_.end();
        // Picks the least recently used face among those with the same weight and outline. The
        // weight is fixed by the file and the outline is set once at opening, so only the size may
        // differ.
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
            if (std::get<0>(it->first) == bold && std::get<2>(it->first) == outline &&
                (reused == fonts_.end() || it->second.lastUse < reused->second.lastUse)) {
                reused = it;
            }
        }
        if (reused != fonts_.end() && TTF_SetFontSize(reused->second.font, pixelSize) == 0) {
            TTF_Font* font = reused->second.font;
            // The size is part of the key, so the entry is put back under the new one. Anyone
            // still holding this pointer now has a face of the new size.
            fonts_.erase(reused);
            fonts_.emplace(key, Open{font, uses_});
            return font;
        }
    }
    const MappedFile& file = *files_[bold ? 1 : 0];
    SDL_RWops* bytes = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    // The 1 hands the stream over to SDL_ttf, which closes it with the font or when opening fails.
    // The bytes themselves still belong to files_.
    TTF_Font* font = bytes == nullptr ? nullptr : TTF_OpenFontRW(bytes, 1, pixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    // Reached with a full cache when no face matched or resizing failed. The oldest face of any
    // kind goes only now that the new one is open, so a failed opening costs no cached face.
    if (fonts_.size() >= kMostOpenFonts) {
        const auto oldest = std::min_element(
            fonts_.begin(), fonts_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
    fonts_.emplace(key, Open{font, uses_});
    return font;
}

int FontLibrary::width(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty()) {
        return 0;
    }
    TTF_Font* f = font(pixelSize, bold);
    int w = 0;
    int h = 0;
    // SDL_ttf takes C strings; the view may be part of a longer text.
    const std::string text(utf8);
    if (f == nullptr || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

int FontLibrary::estimate(std::string_view utf8, int pixelSize, bool bold) {
    if (!text::isValidUtf8(utf8)) {
        // SDL_ttf reads broken bytes its own way; only it can say how wide.
        return width(utf8, pixelSize, bold);
    }
    pixelSize = std::max(1, pixelSize);
    // Filled with -1 on first use of this weight and size, since 0 is a real advance.
    std::vector<int>& kept = advances_[{bold, pixelSize}];
    if (kept.empty()) {
        kept.assign(kKeptAdvances, -1);
    }
    int sum = 0;
    for (std::size_t at = 0; at < utf8.size(); at = text::nextBoundary(utf8, at)) {
        const char32_t code = text::codePointAt(utf8, at);
        // Characters from U+0180 up have no slot and are measured each time they occur; "ş",
        // U+015F, has one.
        int* advance = code < kKeptAdvances ? &kept[code] : nullptr;
        if (advance != nullptr && *advance >= 0) {
            sum += *advance;
            continue;
        }
        int measured = 0;
        TTF_Font* f = font(pixelSize, bold);
        if (f == nullptr ||
            TTF_GlyphMetrics32(f, code, nullptr, nullptr, nullptr, nullptr, &measured) != 0) {
            // A failed measurement counts as 0 and is kept as such for characters with a slot, so
            // it is not tried again.
            measured = 0;
        }
        if (advance != nullptr) {
            *advance = measured;
        }
        sum += measured;
    }
    return sum;
}

int FontLibrary::lineHeight(int pixelSize, bool bold) {
    TTF_Font* f = font(pixelSize, bold);
    return f == nullptr ? pixelSize : TTF_FontLineSkip(f);
}

}  // namespace velora::platform::sdl
