// The browser build's test entry: plays a scenario script in the page, as
// the desktop's --headless --scenario does, with the same commands. The
// page starts it with the settings text, the script's text, its name and
// the seed; the runner's lines go to the console and the exit code to
// vw_scenario_done.
#include <charconv>
#include <iostream>
#include <string>

#include "app/browser/browser_run.h"
#include "app/scenario_commands.h"
#include "platform/scenario/scenario_runner.h"
#include "platform/web/browser_calls.h"
#include "platform/web/web_frame_driver.h"

int main(int argc, char** argv) {
    using namespace velora::app;
    if (argc < 5) {
        std::cerr << "velora-scenario: needs the settings, the script, its name and the seed\n";
        vw_scenario_done(2);
        return 2;
    }
    std::uint64_t seed = 0;
    const std::string seedText = argv[4];
    std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
    const StartupSettings settings = browserSettings(argv[1]);
    GameHost game(browserHostOptions(settings.config, seed, BrowserRunKind::Script));
    for (const std::string& warning : settings.warnings) {
        game.log().warning("settings", warning);
    }
    velora::platform::web::WebFrontEnd frontEnd(game.engine(), browserFrontEndOptions());
    game.start();
    velora::platform::web::WebFrameDriver frames(frontEnd, game.http());
    ScriptedDriver driver = game.scripted(frames);
    velora::platform::scenario::ScenarioRunner runner(game.engine(), driver, std::cout,
                                                      scenarioCommands());
    const int code = runner.run(argv[2], argv[3]);
    std::cout.flush();
    vw_scenario_done(code);
    return code;
}
