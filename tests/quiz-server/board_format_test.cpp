/*
 * Checks that the server's board text keeps one bar between entries and one comma in each, even
 * when player names contain those characters.
 */
#include "quiz-server/board_format.h"

#include <gtest/gtest.h>

namespace velora::quiz_server {
namespace {

TEST(BoardFormat, JoinsEntriesWithoutTrailingBar) {
    EXPECT_EQ(formatBoard({}), "");
    EXPECT_EQ(formatBoard({{"Deniz", 120}}), "Deniz,120");
    EXPECT_EQ(formatBoard({{"Deniz", 120}, {"Ece", 95}, {"Ali", 0}}), "Deniz,120|Ece,95|Ali,0");
}

TEST(BoardFormat, NamesCannotBreakTheFormat) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // Replacement goes character by character: "\r\n" leaves two blanks, a three-byte line
    // separator leaves one, and tabs and other letters stay.
    const Case cases[] = {
        {"a,b", "a b"},
        {"a|b", "a b"},
        {"a\nb", "a b"},
        {"a\r\nb", "a  b"},
        {"a\vb\fc", "a b c"},
        {"a\xc2\x85"
         "b",
         "a b"},
        {"a\xe2\x80\xa8"
         "b\xe2\x80\xa9",
         "a b "},
        {"g\xc3\xbc"
         "ne\xc5\x9f \xe2\x80\xa6",
         "g\xc3\xbc"
         "ne\xc5\x9f \xe2\x80\xa6"},
        {"tab\there", "tab\there"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boardSafeName(c.name), c.shown) << c.name;
    }
    // Only the separators written by formatBoard remain, so a reader still finds two entries.
    EXPECT_EQ(formatBoard({{"x,1|y", 5}, {"z", 4}}), "x 1 y,5|z,4");
}

}  // namespace
}  // namespace velora::quiz_server
