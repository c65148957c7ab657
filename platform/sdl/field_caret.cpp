#include "platform/sdl/field_caret.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velora::platform::sdl {

CaretSpot wrappedCaret(std::string_view text, std::size_t caret, int boxWidth, int pixelSize,
                       bool bold, present::TextMeasure& measure) {
    const std::string_view before = text.substr(0, std::min(caret, text.size()));
    if (before.empty()) {
        return {};
    }
    const std::vector<std::string> lines = present::wrapText(
        before, boxWidth, pixelSize, bold, present::WordSplit::WhenTooLong, measure);
    CaretSpot spot{lines.size() - 1, measure.width(lines.back(), pixelSize, bold)};
    // Blanks typed last are not on the line yet; they collapse to one.
    if (before.back() == ' ' && !lines.back().empty()) {
        spot.x += measure.width(" ", pixelSize, bold);
    }
    spot.x = std::min(spot.x, boxWidth);
    return spot;
}

}  // namespace velora::platform::sdl
