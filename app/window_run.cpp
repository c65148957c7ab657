#include "app/window_run.h"

#include <iostream>

#include "app/headless_driver.h"
#include "app/http_options.h"
#include "app/scenario_file.h"
#include "app/screens/ui.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine.h"
#include "platform/http/curl_http_client.h"
#include "platform/log.h"
#include "platform/sdl/frame_driver.h"
#include "platform/sdl/front_end.h"
#include "platform/sdl/sdl_audio.h"
#include "scene/names.h"
#include "shell/vibrator.h"

namespace velora::app {
namespace {

// 1-4 and A-D answer; Enter sends whichever form is showing.
std::vector<platform::sdl::KeyBinding> keyBindings() {
    // Keys are tied to buttons by object name, so a binding depends on the screens using these
    // same constants. Enter has two entries because SDL names the main key and the keypad's
    // differently.
    return {
        {"1", {scene::kAnswerButtons[0]}}, {"2", {scene::kAnswerButtons[1]}},
        {"3", {scene::kAnswerButtons[2]}}, {"4", {scene::kAnswerButtons[3]}},
        {"A", {scene::kAnswerButtons[0]}}, {"B", {scene::kAnswerButtons[1]}},
        {"C", {scene::kAnswerButtons[2]}}, {"D", {scene::kAnswerButtons[3]}},
        {"Return", {scene::kSendButton}},  {"Keypad Enter", {scene::kSendButton}},
    };
}

}  // namespace

int runInWindow(const Options& options, const Config& config, const ScreenContext& context,
                RunServices services) {
    platform::sdl::SdlAudio audio(
        services.log, config.mute ? platform::sdl::Muting::On : platform::sdl::Muting::Off);
    platform::Engine engine({.log = &services.log,
                             .random = &services.random,
                             .settings = &services.store,
                             .http = nullptr,
                             .links = &services.links,
                             .audio = &audio});
    platform::CurlHttpClient http(engine.mainThread(), services.log, httpOptions(config));
    engine.setHttp(&http);
    registerScreens(engine, context);
    engine.loadNow(kMenuScreen);

    std::string error;
    auto frontEnd = platform::sdl::SdlFrontEnd::open(
        engine,
        {.title = "Velora",
         .mode = config.fullscreen ? platform::sdl::WindowMode::Fullscreen
                                   : platform::sdl::WindowMode::Windowed,
         .keys = keyBindings(),
         .theme = ui::theme::kFrontEnd},
        error);
    if (!frontEnd) {
        std::cerr << "velora: cannot open the window: " << error
                  << "\n(run with --headless --scenario FILE where there is no display)\n";
        return 1;
    }
    platform::ads::LocalAdNetwork& ads = services.ads;

    if (!options.scenario.empty()) {
        RecordingVibration vibration;
        shell::Vibrator::install(&vibration);
        platform::sdl::SdlFrameDriver frames(*frontEnd);
        ScriptedDriver driver(frames, ads, vibration);
        const int result = runScenarioFile(options.scenario, engine, driver);
        shell::Vibrator::install(nullptr);
        return result;
    }
    // A desktop has no vibration service; the game goes on without it.
    platform::DesktopVibrationHost vibration;
    shell::Vibrator::install(&vibration);
    frontEnd->run();
    shell::Vibrator::install(nullptr);
    return 0;
}

}  // namespace velora::app
