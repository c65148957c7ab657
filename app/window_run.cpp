#include "app/window_run.h"

#include <iostream>

#include "app/scenario_file.h"
#include "platform/sdl/frame_driver.h"
#include "platform/sdl/front_end.h"
#include "platform/sdl/sdl_audio.h"

namespace velora::app {
namespace {

// 1-4 and A-D answer; Enter sends whichever form is showing.
std::vector<platform::sdl::KeyBinding> keyBindings() {
    return {
        {"1", {"buta"}},        {"2", {"butb"}},
        {"3", {"butc"}},        {"4", {"butd"}},
        {"A", {"buta"}},        {"B", {"butb"}},
        {"C", {"butc"}},        {"D", {"butd"}},
        {"Return", {"gonder"}}, {"Keypad Enter", {"gonder"}},
    };
}

}  // namespace

std::function<std::unique_ptr<platform::AudioOut>(platform::Log&)> windowAudio(
    const Config& config) {
    const auto muting = config.mute ? platform::sdl::Muting::On : platform::sdl::Muting::Off;
    return [muting](platform::Log& log) {
        return std::make_unique<platform::sdl::SdlAudio>(log, muting);
    };
}

int runInWindow(GameHost& host, const Options& options, const Config& config) {
    std::string error;
    auto frontEnd = platform::sdl::SdlFrontEnd::open(
        host.engine(),
        {.title = "Velora",
         .mode = config.fullscreen ? platform::sdl::WindowMode::Fullscreen
                                   : platform::sdl::WindowMode::Windowed,
         .keys = keyBindings()},
        error);
    if (!frontEnd) {
        std::cerr << "velora: cannot open the window: " << error
                  << "\n(run with --headless --scenario FILE where there is no display)\n";
        return 1;
    }
    platform::ads::LocalAdNetwork& ads = *host.localAds();
    frontEnd->setAdOverlay({.state = [&ads] { return ads.overlay(); },
                            .close = [&ads] { return ads.pressClose(); },
                            .click = [&ads] { return ads.pressOverlay(); }});

    if (!options.scenario.empty()) {
        platform::sdl::SdlFrameDriver frames(*frontEnd);
        ScriptedDriver driver = host.scripted(frames);
        return runScenarioFile(options.scenario, host.engine(), driver);
    }
    frontEnd->run();
    return 0;
}

}  // namespace velora::app
