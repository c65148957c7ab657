/*
 * Reads a whole scenario script into memory and plays it on the engine, with standard output
 * handed to the runner.
 */
#include "app/scenario_file.h"

#include <iostream>
#include <optional>

#include "app/scenario_commands.h"
#include "platform/scenario/scenario_runner.h"
#include "text/file_text.h"

namespace velora::app {

int runScenarioFile(const std::string& path, platform::Engine& engine,
                    platform::scenario::FrameDriver& driver) {
    const std::optional<std::string> script = text::readFileText(path);
    // Asks whether a text came back at all, not whether it is empty.
    if (!script) {
        std::cerr << "velora: cannot read the scenario " << path << '\n';
        return 2;
    }
    platform::scenario::ScenarioRunner runner(engine, driver, std::cout, scenarioCommands());
    return runner.run(*script, path);
}

}  // namespace velora::app
