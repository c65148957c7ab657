#include "tests/faults/scripted_game.h"

#include "app/scenario_commands.h"
#include "shell/vibrator.h"

namespace velora::faults {

namespace {

constexpr const char* kAdAppKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

}  // namespace

ScriptedGame::ScriptedGame(const std::string& baseUrl, const std::filesystem::path& storeFile,
                           platform::ads::AdSdk* adSdk)
    : store_(storeFile, log_),
      localAds_({}, platform::ads::AdClock::Manual, log_),
      context_{{baseUrl, "abcdefghijklmn"},
               adSdk != nullptr ? adSdk : &localAds_,
               kAdAppKey,
               "https://store.velora.example/",
               "1.0.0"},
      engine_({.log = &log_,
               .random = &random_,
               .settings = &store_,
               .http = nullptr,
               .links = &links_}),
      http_(engine_.mainThread(), log_),
      runner_(engine_, driver_, out_, app::scenarioCommands()) {
    engine_.setHttp(&http_);
    shell::Vibrator::install(&vibration_);
    app::registerScreens(engine_, context_);
    engine_.loadNow(app::kMenuScreen);
}

ScriptedGame::~ScriptedGame() {
    shell::Vibrator::install(nullptr);
}

std::string ScriptedGame::play(std::string_view script) {
    out_.str("");
    if (runner_.run(script, "fault test") == 0) {
        return {};
    }
    return out_.str();
}

platform::TextLabel& ScriptedGame::label(const char* name) {
    return *engine_.find(name)->get<platform::TextLabel>();
}

}  // namespace velora::faults
