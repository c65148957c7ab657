/*
 * Checks where the caret is drawn in a text that wraps. wrappedCaret() takes the caret as a byte
 * offset and gives back a line, counted from 0, and a distance in pixels; the grid measure makes
 * widths round numbers that can be worked out by hand.
 */
#include "platform/sdl/field_caret.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/sdl/grid_measure.h"

namespace velora::platform::sdl {
namespace {

// At size 20 a character is 10 pixels wide: ten to a 100-pixel line.
TEST(WrappedCaret, StandsWhereTheTextBeforeItEnds) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t caret;
        CaretSpot spot;
    };
    const Case cases[] = {
        {"an empty field", "", 0, {0, 0}},
        {"at the start", "abc", 0, {0, 0}},
        {"inside the first line", "abcdef", 3, {0, 30}},
        {"after a blank", "abc def", 4, {0, 40}},
        {"blanks typed last count as one", "abc   ", 6, {0, 40}},
        {"on the second line", "abcdefgh ijklmnop", 17, {1, 80}},
        {"a character of two bytes counts as one", "ağ", 3, {0, 20}},
        {"a word longer than a line is split", "abcdefghijklmn", 14, {1, 40}},
        {"a caret past the end is at the end", "ab", 9, {0, 20}},
        {"never past the line's end", "abcdefghij ", 11, {0, 100}},
    };
    testing::GridMeasure measure;
    for (const Case& c : cases) {
        const CaretSpot spot = wrappedCaret(c.text, c.caret, 100, 20, false, measure);
        EXPECT_EQ(spot.line, c.spot.line) << c.what;
        EXPECT_EQ(spot.x, c.spot.x) << c.what;
    }
}

}  // namespace
}  // namespace velora::platform::sdl
