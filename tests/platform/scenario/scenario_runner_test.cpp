#include "platform/scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "platform/widgets.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/test_engine.h"

namespace velora::platform::scenario {
namespace {

// A request to a loopback server that holds its reply for as long as the
// test runs: wait-requests must give up on it with a failed line, with or
// without a limit of its own.
TEST(ScenarioRunner, WaitRequestsFailsOnARequestStillRunningAfterItsWait) {
    velora::testing::QuizServerDouble server{velora::testing::kTestSecretKey};
    server.hold();
    velora::testing::TestEngine t{velora::testing::hostWithServer(server.baseUrl())};

    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"wait-requests 0.2", "script:1: failed: requests still running after 0.2 s\n"},
        {"wait-requests", "script:1: failed: requests still running after 10 s\n"},
    };
    const HttpRequest held = t.engine.http().get(server.baseUrl() + "display.php?app=velora");
    for (const Case& c : cases) {
        HeadlessDriver driver(t.engine);
        std::ostringstream out;
        ScenarioRunner runner(t.engine, driver, out, engineCommands());
        EXPECT_EQ(runner.run(c.script, "script"), 1) << c.script;
        EXPECT_EQ(out.str(), c.failure) << c.script;
    }
}

// What a script types goes through the player's field editing, so a
// scenario sees the cap and the cleaning the player gets.
TEST(ScenarioRunner, TypeTakesThePathOfThePlayersKeys) {
    velora::testing::TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) { e.create("nick").add<TextInput>("", 5); });
    t.engine.loadNow(0);
    struct Case {
        const char* script;
        const char* text;
    };
    const Case cases[] = {
        {"type nick \"Deniz\"", "Deniz"},
        {"type nick \"Denizler\"", "Deniz"},
        // Six letters typed, five kept: the cap counts letters, not bytes.
        {"type nick \"\xc5\x9fi\xc5\x9f\xc5\x9fi\xc5\x9f\"", "\xc5\x9fi\xc5\x9f\xc5\x9fi"},
        {"type nick \"a\tb\\nc\"", "a b c"},
        {"type nick \"a\x1b[2J\"", "a[2J"},
        {"type nick \"\"", ""},
    };
    for (const Case& c : cases) {
        HeadlessDriver driver(t.engine);
        std::ostringstream out;
        ScenarioRunner runner(t.engine, driver, out, engineCommands());
        EXPECT_EQ(runner.run(c.script, "script"), 0) << c.script << ": " << out.str();
        EXPECT_EQ(t.engine.find("nick")->get<TextInput>()->text(), c.text) << c.script;
    }
}

}  // namespace
}  // namespace velora::platform::scenario
