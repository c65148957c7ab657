#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>

namespace velora::platform {
namespace {

TEST(LogSafe, EscapesWhatCouldActOnATerminalAndKeepsText) {
    struct Case {
        std::string raw;
        std::string logged;
    };
    const Case cases[] = {
        {"Ada,120|Bora,90", "Ada,120|Bora,90"},
        {"Şükrü çığ ÖĞÜ €", "Şükrü çığ ÖĞÜ €"},
        {"red \x1b[31mtext\x1b[0m", "red \\x1b[31mtext\\x1b[0m"},
        {"two\nlines\r\n", "two\\x0alines\\x0d\\x0a"},
        {"tab\tdel\x7f", "tab\\x09del\\x7f"},
        {"csi \xc2\x9b"
         "2J nel \xc2\x85",
         "csi \\u009b2J nel \\u0085"},
        {"latin1 \xe9t\xe9 \xff", "latin1 \\xe9t\\xe9 \\xff"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80",
         "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"json \\u015f", "json \\u015f"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(logSafe(c.raw), c.logged) << c.raw;
    }
}

TEST(LogSafe, CutsALongLineAtACharacterAndSaysItsLength) {
    const std::string board(kMaxLogLineBytes - 1, 'a');
    EXPECT_EQ(logSafe(board), board);
    const std::string huge = std::string(kMaxLogLineBytes - 1, 'a') + "ş" + std::string(10000, 'b');
    const std::string logged = logSafe(huge);
    EXPECT_EQ(logged, std::string(kMaxLogLineBytes - 1, 'a') + "ş... (" +
                          std::to_string(huge.size()) + " bytes in all)");
}

TEST(LogSafe, EveryOutputOfTheLogIsInTheSafeForm) {
    Log log;
    log.setStderr(false);
    LogCapture captured(log);
    log.line("reply: \x1b]0;owned\x07");
    EXPECT_TRUE(captured.contains("reply: \\x1b]0;owned\\x07"));
}

}  // namespace
}  // namespace velora::platform
