#include "app/desktop/game_app.h"

#include <iostream>
#include <random>

#include "app/ad_settings.h"
#include "app/game_host.h"
#include "app/http_options.h"
#include "app/scenario_file.h"
#include "app/startup_settings.h"
#include "platform/log.h"
#include "platform/scenario/frame_driver.h"

#ifdef VELORA_WITH_SDL
#include "app/desktop/window_run.h"
#endif

namespace velora::app {
namespace {

HostOptions hostOptions(const Options& options, const Config& config, std::uint64_t seed) {
    const bool scripted = !options.scenario.empty();
    HostOptions host;
    host.logEcho = options.verbose ? LogEcho::All : LogEcho::Warnings;
    host.logFile = config.logFile;
    host.store = StoreKind::File;
    host.storeFile = config.storePath;
    host.http = HttpKind::Curl;
    host.curl = httpOptions(config);
    // A script decides when advertisements load, finish and close.
    host.ads = scripted ? AdKind::LocalManual : AdKind::LocalRealTime;
    host.localAds = adSettings(config, seed);
    // Automation has no desktop to open a page on: the link goes to the log.
    host.links = options.headless ? LinkKind::Logged : LinkKind::Desktop;
    host.vibration = scripted ? VibrationKind::Recorded : VibrationKind::None;
    host.seed = seed;
    host.screens = {
        {config.serverUrl, config.secretKey}, nullptr, config.adAppKey, config.storeLink, kVersion};
    return host;
}

}  // namespace

int runGame(const Options& options) {
    if (options.headless && options.scenario.empty()) {
        std::cerr << "velora: --headless needs --scenario FILE\n";
        return 2;
    }
#ifndef VELORA_WITH_SDL
    if (!options.headless) {
        std::cerr << "velora: this build has no window; use --headless --scenario FILE\n";
        return 2;
    }
#endif
    // The settings decide how the log is made, so their problems are
    // gathered first and written to the host's log.
    const StartupSettings settings = readStartupSettings(options);
    if (!settings.error.empty()) {
        std::cerr << "velora: " << settings.error << '\n';
        return 2;
    }
    const Config& config = settings.config;
    HostOptions host = hostOptions(options, config, options.seed.value_or(std::random_device{}()));
#ifdef VELORA_WITH_SDL
    if (!options.headless) {
        host.audio = windowAudio(config);
    }
#endif
    GameHost game(std::move(host));
    for (const std::string& warning : settings.warnings) {
        game.log().warning("settings", warning);
    }
    game.start();
    if (options.headless) {
        platform::scenario::HeadlessDriver frames(game.engine());
        ScriptedDriver driver = game.scripted(frames);
        return runScenarioFile(options.scenario, game.engine(), driver);
    }
#ifdef VELORA_WITH_SDL
    return runInWindow(game, options, config);
#else
    return 2;
#endif
}

}  // namespace velora::app
