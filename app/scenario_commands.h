#pragma once

#include <vector>

#include "platform/scenario/scenario_runner.h"

namespace velora::app {

// Every command a scenario script can use: the engine's own and the game's
// (answering the open question, the game controller's counters, the ad
// network and the vibration record). docs/scenarios.md describes them.
std::vector<platform::scenario::ScenarioCommand> scenarioCommands();

}  // namespace velora::app
