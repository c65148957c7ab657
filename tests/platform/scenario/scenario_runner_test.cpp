#include "platform/scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace velora::platform::scenario
