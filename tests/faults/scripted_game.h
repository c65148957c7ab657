#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_driver.h"
#include "app/screens/screens.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine.h"
#include "platform/http/curl_http_client.h"
#include "platform/link_opener.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scenario/frame_driver.h"
#include "platform/scenario/scenario_runner.h"
#include "platform/settings_store.h"
#include "platform/widgets.h"

namespace velora::faults {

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

    platform::Engine& engine() { return engine_; }
    platform::TextLabel& label(const char* name);
    std::vector<std::string> logLines() const { return logged_.lines(); }

  private:
    // Quiet from the start: the store file is read during construction.
    struct QuietLog : platform::Log {
        QuietLog() { setStderr(false); }
    };
    QuietLog log_;
    platform::LogCapture logged_{log_};
    platform::SeededRandom random_{7};
    platform::FileSettingsStore store_;
    platform::LoggedLinkOpener links_{log_};
    platform::ads::LocalAdNetwork localAds_;
    app::ScreenContext context_;
    platform::Engine engine_;
    platform::CurlHttpClient http_;
    platform::scenario::HeadlessDriver frames_{engine_};
    app::RecordingVibration vibration_;
    app::ScriptedDriver driver_{frames_, localAds_, vibration_};
    std::ostringstream out_;
    platform::scenario::ScenarioRunner runner_;
};

}  // namespace velora::faults
