#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/present/text_layout.h"

namespace velora::platform::sdl {

// What a text is laid out for: its box, its sizes and how it wraps.
struct LayoutBox {
    int width = 0;
    int height = 0;
    int pixelSize = 0;
    present::FitOptions options;
};

// The texts laid out lately, found by their text and box. Screens come and go
// with the same captions, buttons and titles, and each new widget asks for its
// text's layout again: fitting it tries sizes and shapes every candidate line,
// most of what a new screen costs to show. A layout depends on nothing but the
// text, the box and the font, so a kept one is the one fitText would make.
// The oldest go first once kMostKept layouts or kMostKeptBytes of their text
// are kept.
class RecentLayouts {
  public:
    static constexpr std::size_t kMostKept = 128;
    static constexpr std::size_t kMostKeptBytes = 256 * 1024;

    // The text's layout in the box, kept until the next call at least.
    const present::TextBlock& fit(std::string_view text, const LayoutBox& box,
                                  present::TextMeasure& measure);
    // Layouts made rather than found, so far.
    std::uint64_t made() const { return made_; }
    std::size_t size() const { return kept_.size(); }

  private:
    struct Key {
        std::string text;
        int width;
        int height;
        int pixelSize;
        int smallestPixelSize;
        bool bold;
        bool wrap;
        bool balance;

        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Kept {
        present::TextBlock block;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    void makeRoomFor(std::size_t bytes);

    std::unordered_map<Key, Kept, KeyHash> kept_;
    std::size_t keptBytes_ = 0;
    std::uint64_t uses_ = 0;
    std::uint64_t made_ = 0;
};

}  // namespace velora::platform::sdl
