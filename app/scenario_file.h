#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/scenario/frame_driver.h"

namespace velora::app {

// Plays the scenario script in the file with the game's commands; the exit
// code of the run (2 when the file cannot be read).
int runScenarioFile(const std::string& path, platform::Engine& engine,
                    platform::scenario::FrameDriver& driver);

}  // namespace velora::app
