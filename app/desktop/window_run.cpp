#include "app/desktop/window_run.h"

#include <iostream>

#include "app/looks/palette.h"
#include "app/scenario_file.h"
#include "platform/sdl/frame_driver.h"
#include "platform/sdl/front_end.h"
#include "platform/sdl/sdl_audio.h"
#include "scene/names.h"

namespace velora::app {
namespace {

// 1-4 and A-D answer; Enter sends whichever form is showing.
std::vector<platform::sdl::KeyBinding> keyBindings() {
    return {
        {"1", {scene::kAnswerButtons[0]}}, {"2", {scene::kAnswerButtons[1]}},
        {"3", {scene::kAnswerButtons[2]}}, {"4", {scene::kAnswerButtons[3]}},
        {"A", {scene::kAnswerButtons[0]}}, {"B", {scene::kAnswerButtons[1]}},
        {"C", {scene::kAnswerButtons[2]}}, {"D", {scene::kAnswerButtons[3]}},
        {"Return", {scene::kSendButton}},  {"Keypad Enter", {scene::kSendButton}},
    };
}

// The game's mark: the V of its name in the accent colour's ink, two arms
// that meet in a point.
platform::sdl::IconArt windowIcon() {
    return {.face = ui::theme::kAccent,
            .ink = ui::theme::kInk,
            .shapes = {{{0.18f, 0.22f}, {0.35f, 0.22f}, {0.5f, 0.58f}, {0.5f, 0.82f}},
                       {{0.65f, 0.22f}, {0.82f, 0.22f}, {0.5f, 0.82f}, {0.5f, 0.58f}}}};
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
         .keys = keyBindings(),
         .theme = ui::theme::kFrontEnd,
         .icon = windowIcon()},
        error);
    if (!frontEnd) {
        std::cerr << "velora: cannot open the window: " << error
                  << "\n(run with --headless --scenario FILE where there is no display)\n";
        return 1;
    }

    if (!options.scenario.empty()) {
        platform::sdl::SdlFrameDriver frames(*frontEnd);
        ScriptedDriver driver = host.scripted(frames);
        return runScenarioFile(options.scenario, host.engine(), driver);
    }
    frontEnd->run();
    return 0;
}

}  // namespace velora::app
