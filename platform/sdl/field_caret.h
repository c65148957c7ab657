#pragma once

#include <cstddef>
#include <string_view>

#include "platform/present/text_layout.h"

namespace velora::platform::sdl {

// Where the caret of a field whose text wraps stands: on which line, and
// how far from the line's start, in output pixels.
struct CaretSpot {
    std::size_t line = 0;
    int x = 0;
};

// The caret at byte `caret` of `text`, laid out in lines of `boxWidth` at
// `pixelSize` as wrapText lays them out. The text before the caret is laid
// out alone, so a caret inside a word that the whole text moves to the next
// line stays at the end of the line before.
CaretSpot wrappedCaret(std::string_view text, std::size_t caret, int boxWidth, int pixelSize,
                       bool bold, present::TextMeasure& measure);

}  // namespace velora::platform::sdl
