#include "app/game_app.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/headless_driver.h"
#include "app/house_ads.h"
#include "app/http_options.h"
#include "app/scenario_file.h"
#include "app/screens/screens.h"
#include "platform/ads/local_ad_network.h"
#include "platform/desktop/xdg_link_opener.h"
#include "platform/engine.h"
#include "platform/http/curl_http_client.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "shell/vibrator.h"

#ifdef VELORA_WITH_SDL
#include "app/window_run.h"
#endif

namespace velora::app {
namespace {

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

Config loadConfig(const Options& options, platform::Log& log) {
    Config config;
    auto apply = [&](const std::string& path, bool required) {
        std::string text;
        if (!readFile(path, text)) {
            if (required) {
                log.line("Cannot read the settings file " + path + "; skipped");
            }
            return;
        }
        for (const ConfigProblem& problem : applyConfigText(text, config)) {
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
    settings.houseAds = houseAds();
    return settings;
}

}  // namespace

int runGame(const Options& options) {
    platform::Log log;
    const Config config = loadConfig(options, log);
    if (!config.logFile.empty() && !log.openFile(config.logFile)) {
        log.line("Cannot open the log file " + config.logFile);
    }
    platform::FileSettingsStore store(
        config.storePath.empty() ? platform::defaultSettingsStorePath() : config.storePath, log);
    const std::uint64_t seed = options.seed.value_or(std::random_device{}());
    platform::SeededRandom random(seed);
    platform::desktop::XdgLinkOpener desktopLinks(log);
    // Automation has no desktop to open a page on: the link goes to the log.
    platform::LoggedLinkOpener loggedLinks(log);
    platform::LinkOpener& links =
        options.headless ? static_cast<platform::LinkOpener&>(loggedLinks) : desktopLinks;
    const bool headless = options.headless;
    const bool scripted = !options.scenario.empty();

    platform::ads::LocalAdNetwork ads(
        adSettings(config, seed),
        // A script decides when advertisements load, finish and close.
        scripted ? platform::ads::AdClock::Manual : platform::ads::AdClock::RealTime, log);
    const ScreenContext context{{config.serverUrl, config.secretKey},
                                &ads,
                                config.adAppKey,
                                config.storeLink,
                                kVersion,
                                &ads};

    if (headless) {
        if (options.scenario.empty()) {
            std::cerr << "velora: --headless needs --scenario FILE\n";
            return 2;
        }
        RecordingVibration vibration;
        shell::Vibrator::install(&vibration);
        platform::Engine engine(
            {.log = &log, .random = &random, .settings = &store, .http = nullptr, .links = &links});
        platform::CurlHttpClient http(engine.mainThread(), log, httpOptions(config));
        engine.setHttp(&http);
        registerScreens(engine, context);
        engine.loadNow(kMenuScreen);
        platform::scenario::HeadlessDriver frames(engine);
        ScriptedDriver driver(frames, ads, vibration);
        const int result = runScenarioFile(options.scenario, engine, driver);
        shell::Vibrator::install(nullptr);
        return result;
    }
#ifdef VELORA_WITH_SDL
    return runInWindow(options, config, context, {log, random, store, links, ads});
#else
    std::cerr << "velora: this build has no window; use --headless --scenario FILE\n";
    return 2;
#endif
}

}  // namespace velora::app
