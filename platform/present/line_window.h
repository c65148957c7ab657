#pragma once

#include <cstddef>
#include <string_view>

#include "platform/widgets.h"

namespace velora::platform::present {

// The part of a list's column worth laying out. A column of lines that
// neither wrap nor shrink (a leaderboard's names) may hold far more lines
// than are ever laid out at once (kMostDrawnLines): a board of 100,000
// entries. It is then laid out a window of whole lines at a time, around
// the lines its list shows, and placed where those lines sit in the whole
// column; a column within the limit is laid out whole, as any text is.
struct LineWindow {
    // The window's text: from the start of line `firstLine` to the end.
    std::string_view text;
    std::size_t firstLine = 0;
    // Lines of the whole column, each line feed starting one.
    std::size_t lineCount = 1;
};

// Whether a label's lines can be laid out a window at a time: each line is
// one line of the column, at the label's own size, from its top.
bool windowable(const TextStyle& style);

// The window of `text` for a list that shows it from line `shownFrom` on.
// It moves in steps of a hundred lines and begins a step or more before
// the first line shown, so that scrolling lays out anew only every hundred
// lines and a screen of lines always falls inside it.
LineWindow lineWindow(std::string_view text, std::size_t shownFrom);

}  // namespace velora::platform::present
