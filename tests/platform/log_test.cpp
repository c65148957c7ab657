#include "platform/log.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/stderr_capture.h"
#include "tests/support/temp_dir.h"
#include "text/file_text.h"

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
    // The two-byte "ş" starts on the last byte within the limit and so straddles it. The expected
    // line keeps the letter whole, which puts the kept text one byte over the limit, and the
    // length named is that of the raw text: the limit plus 10001.
    const std::string huge = std::string(kMaxLogLineBytes - 1, 'a') + "ş" + std::string(10000, 'b');
    const std::string logged = logSafe(huge);
    EXPECT_EQ(logged, std::string(kMaxLogLineBytes - 1, 'a') + "ş... (" +
                          std::to_string(huge.size()) + " bytes in all)");
}

TEST(LogSafe, EveryOutputOfTheLogIsInTheSafeForm) {
    Log log;
    log.setStderr(false);
    LogCapture captured(log);
    log.info("test", "reply: \x1b]0;owned\x07");
    EXPECT_TRUE(captured.contains("reply: \\x1b]0;owned\\x07"));
}

TEST(Log, ADecoratedLineCarriesTheTimeTheLevelAndTheSource) {
    // 42 milliseconds must print as .042, which shows the padding to three digits. The pattern
    // leaves the other digits open, so the test does not hang on the time zone.
    const auto when =
        std::chrono::system_clock::from_time_t(1700000000) + std::chrono::milliseconds(42);
    const std::string line = decoratedLine(when, LogLevel::Warning, "settings", "bad line");
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.042 WARNING settings: bad line)")))
        << line;
    EXPECT_NE(decoratedLine(when, LogLevel::Info, "ads", "x").find(" INFO ads: x"),
              std::string::npos);
    EXPECT_NE(decoratedLine(when, LogLevel::Error, "a\nb", "x").find(" ERROR a\\x0ab: x"),
              std::string::npos)
        << "a source is made safe like the text";
}

TEST(Log, TheTerminalShowsWarningsAndUpTheFileAndSinksEverything) {
    struct Case {
        const char* what;
        std::optional<LogLevel> least;
        std::vector<std::string> onStderr;
    };
    const Case cases[] = {
        {"by default", std::nullopt, {"WARNING game: careful", "ERROR game: broken"}},
        {"from Info up",
         LogLevel::Info,
         {"INFO game: Video loaded", "WARNING game: careful", "ERROR game: broken"}},
        {"verbose",
         LogLevel::Debug,
         {"DEBUG sound: Sound: tap plays", "INFO game: Video loaded", "WARNING game: careful",
          "ERROR game: broken"}},
    };
    for (const Case& c : cases) {
        velora::testing::TempDir folder("velora-log");
        const std::string file = (folder.path() / "log").string();
        std::string terminal;
        LogCapture captured;
        {
            velora::testing::StderrCapture capture;
            Log log;
            if (c.least) {
                log.setStderrLevel(*c.least);
            }
            ASSERT_TRUE(log.openFile(file));
            log.addSink(captured.sink());
            log.debug("sound", "Sound: tap plays");
            log.info("game", "Video loaded");
            log.warning("game", "careful");
            log.error("game", "broken");
            terminal = capture.text();
        }
        std::vector<std::string> shown;
        std::size_t start = 0;
        for (std::size_t end; (end = terminal.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = terminal.substr(start, end - start);
            shown.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
        }
        EXPECT_EQ(shown, c.onStderr) << c.what;
        const std::string written = text::readFileText(file).value_or("");
        EXPECT_NE(written.find("INFO game: Video loaded\n"), std::string::npos) << c.what;
        EXPECT_NE(written.find("ERROR game: broken\n"), std::string::npos) << c.what;
        EXPECT_EQ(captured.lines(), (std::vector<std::string>{"Video loaded", "careful", "broken"}))
            << c.what << ": the text alone, as scripts compare it, and no Debug line";
    }
}

// The browser's console takes the lines in place of standard error, each
// at its level, so its filters by level sort them.
TEST(Log, AnEchoTakesTheTerminalsLinesWithTheirLevels) {
    std::vector<std::pair<LogLevel, std::string>> echoed;
    std::string terminal;
    {
        velora::testing::StderrCapture capture;
        Log log;
        log.setStderrLevel(LogLevel::Debug);
        log.setEcho([&echoed](LogLevel level, std::string_view line) {
            echoed.emplace_back(level,
                                std::string(line.substr(line.find(' ', line.find(' ') + 1) + 1)));
        });
        log.debug("sound", "Sound: tap plays");
        log.info("game", "Video loaded");
        log.warning("game", "careful");
        log.error("game", "broken");
        terminal = capture.text();
    }
    EXPECT_EQ(terminal, "");
    EXPECT_EQ(echoed, (std::vector<std::pair<LogLevel, std::string>>{
                          {LogLevel::Debug, "DEBUG sound: Sound: tap plays"},
                          {LogLevel::Info, "INFO game: Video loaded"},
                          {LogLevel::Warning, "WARNING game: careful"},
                          {LogLevel::Error, "ERROR game: broken"}}));
}

}  // namespace
}  // namespace velora::platform
