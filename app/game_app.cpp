#include "app/game_app.h"

#include <iostream>
#include <random>

#include "app/game_host.h"
#include "app/http_options.h"
#include "app/scenario_file.h"
#include "platform/scenario/frame_driver.h"
#include "platform/log.h"
#include "text/file_text.h"

#ifdef VELORA_WITH_SDL
#include "app/window_run.h"
#endif

namespace velora::app {
namespace {

Config loadConfig(const Options& options, platform::Log& log) {
    Config config;
    auto apply = [&](const std::string& path, bool required) {
        const std::optional<std::string> content = text::readFileText(path);
        if (!content) {
            if (required) {
                log.line("Cannot read the settings file " + path + "; skipped");
            }
            return;
        }
        for (const ConfigProblem& problem : applyConfigText(*content, config)) {
            log.line(path + ":" + std::to_string(problem.line) + ": " + problem.message +
                     ", skipped");
        }
    };
    apply(defaultConfigPath().string(), false);
    for (const std::string& path : options.configFiles) {
        apply(path, true);
    }
    if (!options.serverUrl.empty()) {
        if (validServerUrl(options.serverUrl)) {
            config.serverUrl = options.serverUrl;
        } else {
            log.line("--server-url must be an http:// or https:// address ending in /; ignored");
        }
    }
    if (!options.caFile.empty()) {
        config.caFile = options.caFile;
    }
    if (!options.storeFile.empty()) {
        config.storePath = options.storeFile;
    }
    config.mute = config.mute || options.mute;
    config.fullscreen = config.fullscreen || options.fullscreen;
    if (config.adAppKey.empty()) {
        log.line("No ad_app_key is set: no advertisement will load");
    }
    if (config.secretKey.empty()) {
        log.line("No secret_key is set: the quiz server will refuse scores and suggestions");
    }
    return config;
}

platform::ads::LocalAdSettings adSettings(const Config& config, std::uint64_t seed) {
    platform::ads::LocalAdSettings settings;
    settings.fill = config.adFill > 0;
    settings.loadFailureRate = 1 - config.adFill;
    settings.loadDelay = config.adLoadSeconds;
    settings.showFailureRate = config.adShowFailure;
    settings.seed = seed;
    return settings;
}

HostOptions hostOptions(const Options& options, const Config& config, std::uint64_t seed) {
    const bool scripted = !options.scenario.empty();
    HostOptions host;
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
    platform::Log settingsLog;
    platform::LogCapture settingsLines(settingsLog);
    settingsLog.setStderr(false);
    const Config config = loadConfig(options, settingsLog);
    HostOptions host = hostOptions(options, config, options.seed.value_or(std::random_device{}()));
#ifdef VELORA_WITH_SDL
    if (!options.headless) {
        host.audio = windowAudio(config);
    }
#endif
    GameHost game(std::move(host));
    for (const std::string& line : settingsLines.lines()) {
        game.log().line(line);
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
