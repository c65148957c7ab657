/*
 * Checks the text form of the score board in both directions: formatBoard joins entries with bars
 * and each name to its score with a comma, and splitKeepingEmpty cuts such text apart again. The
 * format has no escapes, so it relies on boardSafeName turning separators and line breaks inside
 * names into blanks. The last test runs the whole path from entries to text and back.
 */
#include "protocol/board_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velora::protocol {
namespace {

using Pieces = std::vector<std::string_view>;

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
    // Each line-breaking character becomes one blank, so "\r\n" gives two, and the multi-byte
    // breaks U+0085, U+2028 and U+2029 give one each. The ellipsis U+2026 shares its first two
    // bytes with U+2028 and must come through whole. Literals are split after a hex escape because
    // a following "b" would be read as another hex digit.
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
    EXPECT_EQ(formatBoard({{"x,1|y", 5}, {"z", 4}}), "x 1 y,5|z,4");
}

// The number of pieces is one more than the number of separators, so "||" gives three and empty
// text gives one empty piece.
TEST(SplitKeepingEmpty, KeepsEveryPiece) {
    const struct {
        const char* text;
        Pieces pieces;
    } cases[] = {
        {"", {""}},
        {"Deniz,120", {"Deniz,120"}},
        {"Deniz,120|Ece,95", {"Deniz,120", "Ece,95"}},
        {"Deniz,120|", {"Deniz,120", ""}},
        {"|Deniz,120", {"", "Deniz,120"}},
        {"||", {"", "", ""}},
        {" a | b ", {" a ", " b "}},
    };
    // Starts filled, and is reused for each row, to show that the splitter replaces old contents.
    Pieces pieces{"left from before"};
    for (const auto& c : cases) {
        splitKeepingEmpty(c.text, kEntrySeparator, pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

// What the server writes, the game cuts back into the same entries, each a
// name and a score, whatever the names hold.
TEST(BoardReply, TheWrittenBoardSplitsBackEntryByEntry) {
    const std::vector<BoardEntry> board = {
        {"Deniz", 120}, {"a,b|c", 95}, {"", 7}, {"Ayşe\r\nIşık\xe2\x80\xa8", 0}};
    // Kept in a variable because the pieces are views into this text.
    const std::string written = formatBoard(board);
    Pieces entries;
    splitKeepingEmpty(written, kEntrySeparator, entries);
    ASSERT_EQ(entries.size(), board.size());
    for (std::size_t i = 0; i < board.size(); ++i) {
        Pieces fields;
        // The empty name is written as ",7" and must still split into two fields, "" and "7".
        splitKeepingEmpty(entries[i], kFieldSeparator, fields);
        const std::string name = boardSafeName(board[i].name);
        const std::string score = std::to_string(board[i].score);
        EXPECT_EQ(fields, (Pieces{name, score})) << entries[i];
    }
}

}  // namespace
}  // namespace velora::protocol
