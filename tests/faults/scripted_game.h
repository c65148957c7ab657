#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_driver.h"
#include "platform/ads/ad_sdk.h"
#include "platform/engine.h"
#include "platform/scenario/frame_driver.h"
#include "platform/scenario/scenario_runner.h"
#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::faults {

// A game lost at its first question, up to the score form with the name
// "Ada Sarıçam & Kaan" typed in; "press gonder" sends it.
inline constexpr const char* kLostGameScript = R"(load 1
step 0.25
advance 3
advance 1
answer wrong
advance 1.5
ad finish
expect bitti active true
type nick "Ada Sarıçam & Kaan"
)";

// The whole game as the program runs it headless: the real screens, the real
// HTTP client against `baseUrl`, the device store in `storeFile`, and the
// local ad network on the script's clock unless a test brings its own SDK.
// Scenario script lines play the player's part; between them a test changes
// the world around the game.
class ScriptedGame {
  public:
    ScriptedGame(const std::string& baseUrl, const std::filesystem::path& storeFile,
                 platform::ads::AdSdk* adSdk = nullptr);
    ~ScriptedGame();
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    // Plays the lines; empty when every line passed, otherwise what the
    // runner printed, naming the line and why.
    std::string play(std::string_view script);

    platform::Engine& engine() { return t_.engine; }
    platform::TextLabel& label(const char* name);
    std::vector<std::string> logLines() const { return t_.logged.lines(); }

  private:
    velora::testing::TestEngine t_;
    platform::scenario::HeadlessDriver frames_{t_.engine};
    app::ScriptedDriver driver_{t_.host.scripted(frames_)};
    std::ostringstream out_;
    platform::scenario::ScenarioRunner runner_;
};

}  // namespace velora::faults
