#include "app/scenario_file.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/scenario_commands.h"
#include "platform/scenario/scenario_runner.h"

namespace velora::app {

int runScenarioFile(const std::string& path, platform::Engine& engine,
                    platform::scenario::FrameDriver& driver) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream script;
    script << in.rdbuf();
    if (!in || in.bad()) {
        std::cerr << "velora: cannot read the scenario " << path << '\n';
        return 2;
    }
    platform::scenario::ScenarioRunner runner(engine, driver, std::cout, scenarioCommands());
    return runner.run(script.str(), path);
}

}  // namespace velora::app
