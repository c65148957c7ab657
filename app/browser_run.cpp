#include "app/browser_run.h"

#include "app/ad_settings.h"
#include "app/game_app.h"
#include "app/screens/ui.h"
#include "platform/log.h"
#include "platform/web/web_audio.h"
#include "scene/names.h"

namespace velora::app {

Config browserConfig(const std::string& settingsText, platform::Log& log) {
    Config config;
    for (const ConfigProblem& problem : applyConfigText(settingsText, config)) {
        log.line("page settings:" + std::to_string(problem.line) + ": " + problem.message +
                 ", skipped");
    }
    if (config.adAppKey.empty()) {
        log.line("No ad_app_key is set: no advertisement will load");
    }
    if (config.secretKey.empty()) {
        log.line("No secret_key is set: the quiz server will refuse scores and suggestions");
    }
    return config;
}

HostOptions browserHostOptions(const Config& config, std::uint64_t seed, BrowserRunKind kind) {
    const bool scripted = kind == BrowserRunKind::Script;
    HostOptions host;
    host.store = StoreKind::Browser;
    host.http = HttpKind::Browser;
    host.ads = AdKind::LocalFrames;
    host.localAds = adSettings(config, seed);
    host.links = scripted ? LinkKind::Logged : LinkKind::Browser;
    host.vibration = scripted ? VibrationKind::Recorded : VibrationKind::Browser;
    host.seed = seed;
    if (!scripted) {
        host.audio = [](platform::Log& log) {
            return std::make_unique<platform::web::WebAudio>(log);
        };
    }
    host.screens = {
        {config.serverUrl, config.secretKey}, nullptr, config.adAppKey, config.storeLink, kVersion};
    return host;
}

platform::web::WebFrontEndOptions browserFrontEndOptions() {
    platform::web::WebFrontEndOptions options;
    options.theme = ui::theme::kFrontEnd;
    const char* letters[] = {"a", "b", "c", "d"};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string answer(scene::kAnswerButtons[i]);
        // For i = 0 the keys "1", "a" and "A" all press the first answer button; both cases are
        // listed because each is a separate key entry.
        options.keys.push_back({std::to_string(i + 1), {answer}});
        options.keys.push_back({letters[i], {answer}});
        options.keys.push_back({std::string(1, static_cast<char>('A' + i)), {answer}});
    }
    options.keys.push_back({"Enter", {std::string(scene::kSendButton)}});
    return options;
}

}  // namespace velora::app
