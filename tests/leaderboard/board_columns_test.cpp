/*
 * Checks that appendEntry adds one line to the names and one to the scores when an entry has at
 * least two fields, even empty ones, and otherwise changes neither, so that a name and its score
 * stay on the same line number.
 */
#include "leaderboard/board_columns.h"

#include <gtest/gtest.h>

namespace velora::leaderboard {
namespace {

using Pieces = std::vector<std::string_view>;

TEST(AppendEntry, NameAndScoreLinesStayPaired) {
    const struct {
        Pieces fields;
        bool added;
        const char* names;
        const char* scores;
    } cases[] = {
        {{"Deniz", "120"}, true, "Deniz\n", "120\n"},
        {{"Deniz", "120", "x"}, true, "Deniz\n", "120\n"},
        {{"Deniz", ""}, true, "Deniz\n", "\n"},
        {{"", "120"}, true, "\n", "120\n"},
        {{""}, false, "", ""},
        {{"Deniz"}, false, "", ""},
        {{}, false, "", ""},
    };
    for (const auto& c : cases) {
        std::string names;
        std::string scores;
        EXPECT_EQ(appendEntry(c.fields, names, scores), c.added);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(scores, c.scores);
    }
}

}  // namespace
}  // namespace velora::leaderboard
