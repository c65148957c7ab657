/*
 * Checks how parseScenario() splits a script into numbered commands with their arguments, and how
 * it reports a script it cannot split. Both outcomes come back in one ParseResult: an empty error
 * means that the lines are good, otherwise errorLine tells where it stopped.
 */
#include "platform/scenario/scenario_script.h"

#include <gtest/gtest.h>

namespace velora::platform::scenario {
namespace {

TEST(ScenarioScript, SplitsWordsAndQuotedTexts) {
    const ParseResult parsed = parseScenario(
        "# a comment\n"
        "\n"
        "press basla\n"
        "  type nick \"Deniz & Ece+ş\"  \n"
        "expect durum text \"say \\\"hi\\\"\\nnext \\\\ line\"\n"
        "type nick \"\"");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_EQ(parsed.lines.size(), 4u);
    // The comment and the empty line yield no entry but are still counted, so numbers match the
    // script as written.
    EXPECT_EQ(parsed.lines[0].number, 3);
    EXPECT_EQ(parsed.lines[0].command, "press");
    EXPECT_EQ(parsed.lines[0].args, std::vector<std::string>{"basla"});
    EXPECT_EQ(parsed.lines[1].args, (std::vector<std::string>{"nick", "Deniz & Ece+ş"}));
    EXPECT_EQ(parsed.lines[2].args[2], "say \"hi\"\nnext \\ line");
    // Empty quotes give an empty argument, not a missing one, and a last line needs no line break.
    EXPECT_EQ(parsed.lines[3].args, (std::vector<std::string>{"nick", ""}));
}

TEST(ScenarioScript, ReportsTheFirstBadLineByNumber) {
    struct Case {
        const char* script;
        int line;
    };
    // In order: a quote left open, an unknown escape, a quote inside a bare word, text right after
    // a closing quote, and a backslash with nothing behind it.
    const Case kCases[] = {
        {"press a\ntype nick \"open", 2}, {"type nick \"bad \\q escape\"", 1}, {"ok line\nx\"y", 2},
        {"type nick \"a\"b", 1},          {"type nick \"ends with \\", 1},
    };
    for (const Case& c : kCases) {
        const ParseResult parsed = parseScenario(c.script);
        EXPECT_FALSE(parsed.error.empty()) << c.script;
        EXPECT_EQ(parsed.errorLine, c.line) << c.script;
    }
}

}  // namespace
}  // namespace velora::platform::scenario
