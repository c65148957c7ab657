/*
 * Runs the link opener against small shell scripts instead of the real program, to check how it
 * starts a child process, reaps it and reports its failure. The scripts talk to the test through
 * files in a temporary folder: the test creates one to release the script, and the script leaves
 * its arguments in another. Waits on either side are bounded, so a broken opener fails a test
 * instead of hanging it.
 */
#include "platform/desktop/xdg_link_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/log.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/temp_dir.h"
#include "text/file_text.h"

namespace velora::platform::desktop {
namespace {

namespace fs = std::filesystem;

// A folder with a stand-in for xdg-open that waits until the test lets it go,
// then writes each of its arguments on a line of "args".
struct FakeOpener {
    // Members are initialised in the order they are declared, so folder must stay before dir, and
    // dir before program.
    velora::testing::TempDir folder{"velora-open"};
    fs::path dir = folder.path();
    fs::path program = dir / "fake-xdg-open";

    FakeOpener() {
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is run; Linux refuses to execute a file that is. The
        // script gives up after about 20 seconds (400 times 0.05), and it writes to args.tmp and
        // renames it, so a reader that sees "args" finds it whole.
        std::ofstream(program) << "#!/bin/sh\n"
                                  "i=0\n"
                                  "while [ ! -e '"
                               << (dir / "go").string()
                               << "' ]; do\n"
                                  "  i=$((i+1)); [ $i -gt 400 ] && exit 1; sleep 0.05\n"
                                  "done\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (dir / "args.tmp").string() << "'\nmv '"
                               << (dir / "args.tmp").string() << "' '" << (dir / "args").string()
                               << "'\n";
        fs::permissions(program, fs::perms::owner_all);
    }

    void letGo() const { std::ofstream(dir / "go") << ""; }

    // Waits for the program's output; empty if it never came.
    std::string arguments() const {
        // Gives up after about 10 seconds, 400 polls of 25 ms.
        for (int i = 0; i < 400 && !fs::exists(dir / "args"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return text::readFileText(dir / "args").value_or("");
    }
};

// Returns false if a child is still counted as running after about 10 seconds.
bool waitUntilReaped(const XdgLinkOpener& opener) {
    for (int i = 0; i < 400 && opener.running() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return opener.running() == 0;
}

TEST(XdgLinkOpener, PassesTheAddressAsOneUninterpretedArgumentWithoutWaiting) {
    FakeOpener fake;
    Log log;
    log.setStderr(false);
    LogCapture logged(log);
    XdgLinkOpener opener(log, fake.program.string());
    // Were a shell to read this, the $(touch ...) part would create the file "ran", and the
    // quotes, pipe and semicolon would split or cut the address.
    const std::string url = "https://example.com/a?id=1&x=$(touch " + (fake.dir / "ran").string() +
                            ");y='z' \"q\" `id` | cat; exit";

    opener.open(url);
    // The program only finishes once the test goes on, so open() must not wait for it.
    fake.letGo();
    EXPECT_EQ(fake.arguments(), url + "\n");
    EXPECT_FALSE(fs::exists(fake.dir / "ran"));
    EXPECT_TRUE(waitUntilReaped(opener));
    EXPECT_TRUE(logged.lines().empty());
}

TEST(XdgLinkOpener, AProgramThatCannotStartIsLoggedAndNothingWaits) {
    Log log;
    log.setStderr(false);
    LogCapture logged(log);
    XdgLinkOpener opener(log, "/nonexistent/velora-xdg-open");
    opener.open("https://example.com/");
    // Zero right after open(), without polling, shows that a failed start leaves no child to reap.
    EXPECT_EQ(opener.running(), 0u);
    ASSERT_EQ(logged.lines().size(), 1u);
    EXPECT_NE(logged.lines()[0].find("Cannot open a link"), std::string::npos);
}

TEST(XdgLinkOpener, AProgramThatFindsNoBrowserIsOneLogLineAndPrintsNothing) {
    velora::testing::TempDir folder("velora-open");
    const fs::path program = folder.path() / "noisy-xdg-open";
    // As xdg-open does without a browser: a line for each one it tries.
    std::ofstream(program) << "#!/bin/sh\n"
                              "for b in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do\n"
                              "  echo \"xdg-open: browser $b: not found\" >&2\n"
                              "done\n"
                              "echo 'no method available'\n"
                              "exit 3\n";
    fs::permissions(program, fs::perms::owner_all);
    Log log;
    log.setStderr(false);
    LogCapture logged(log);
    // Must exist before the program starts, so that whatever the child writes to stderr is caught.
    velora::testing::StderrCapture terminal;
    {
        XdgLinkOpener opener(log, program.string());
        opener.open("https://example.com/");
        EXPECT_TRUE(waitUntilReaped(opener));
    }
    EXPECT_EQ(terminal.text(), "");
    EXPECT_EQ(logged.lines(), std::vector<std::string>{"Cannot open a link: " + program.string() +
                                                       " found no browser"});
}

TEST(XdgLinkOpener, LeavesAProgramThatStillRunsWhenItGoes) {
    FakeOpener fake;
    Log log;
    log.setStderr(false);
    {
        XdgLinkOpener opener(log, fake.program.string());
        opener.open("https://example.com/");
        // Still one because the script is waiting for the "go" file, which is not created until
        // the opener is gone.
        EXPECT_EQ(opener.running(), 1u);
    }
    // The destructor returned although the program was still waiting.
    fake.letGo();
    EXPECT_EQ(fake.arguments(), "https://example.com/\n");
}

}  // namespace
}  // namespace velora::platform::desktop
