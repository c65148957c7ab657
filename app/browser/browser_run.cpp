#include "app/browser/browser_run.h"

#include "app/ad_settings.h"
#include "app/looks/palette.h"
#include "app/version.h"
#include "platform/web/browser_console.h"
#include "platform/web/web_audio.h"
#include "scene/names.h"

namespace velora::app {

StartupSettings browserSettings(const std::string& settingsText) {
    StartupSettings settings;
    for (const ConfigProblem& problem : applyConfigText(settingsText, settings.config)) {
        settings.warnings.push_back("page settings:" + std::to_string(problem.line) + ": " +
                                    problem.message + ", skipped");
    }
    addMissingKeyWarnings(settings);
    return settings;
}

HostOptions browserHostOptions(const Config& config, std::uint64_t seed, BrowserRunKind kind) {
    const bool scripted = kind == BrowserRunKind::Script;
    HostOptions host;
    host.logEcho = LogEcho::All;
    host.logEchoTo = platform::web::toConsole;
    host.store = StoreKind::Browser;
    host.http = HttpKind::Browser;
    host.curl.stallSeconds = config.requestStallSeconds;
    host.curl.totalSeconds = config.requestTotalSeconds;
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
    host.screens.build = BuildKind::Browser;
    return host;
}

namespace {

// What a screen reader is told beyond what the screens show: the game's
// screen has no title of its own, the advertisement's buttons draw no
// text, and the live region says what a sighted player sees happen.
platform::web::AccessibleOptions accessibleOptions() {
    platform::web::AccessibleOptions options;
    options.headings = {{scene::kCanvas, "Oyun"}, {"baslik", ""},
                        {"bittiBaslik", ""},      {"kontrolBaslik", ""},
                        {"hakkindaBaslik", ""},   {"reklamEkran", "Reklam"}};
    options.names = {{"reklam", "Reklamı aç"}, {"reklamKapat", "Reklamı kapat"}};
    std::vector<std::string> answers(scene::kAnswerButtons.begin(), scene::kAnswerButtons.end());
    // A judged card shows its mark: a check on the right answer, a cross on
    // a wrong one.
    std::vector<platform::web::Spoken> marks;
    for (const char* letter : {"A", "B", "C", "D"}) {
        marks.push_back({std::string("dogruIsaret") + letter, {}, "Doğru!", {}});
        marks.push_back({std::string("yanlisIsaret") + letter, {}, "Yanlış.", {}});
    }
    options.spoken = {
        {"soru", {}, "Soru: {}", answers},
        {"timerText", {"10", "5", "3"}, "{} saniye kaldı.", {}},
        {"timerText", {"0"}, "Süre doldu.", {}},
        {"artipuanText", {}, "{} puan.", {}},
        {"puanText", {}, "Toplam puanın {}.", {}},
        {"bitti", {}, "Oyun bitti. Puanın", {"bittipuan"}},
        {"bildirNedenleri",
         {},
         "Neden bildiriyorsun?",
         {"nedenYanlis", "nedenYazim", "nedenUygunsuz", "nedenDiger"}},
        {"durum", {}, "{}", {}},
        {"kontroldurum",
         {"Getirildi!"},
         "{}",
         {"kontrolsoru", "kontroldogru", "kontroly1", "kontroly2", "kontroly3", "onayla", "yanlis",
          "soruldu", "atla"}},
        {"kontroldurum", {}, "{}", {}},
        {"reklamBaslik", {}, "Reklam: {}", {}},
        {"reklamDurum",
         {"Ödülün hazır! Kapatınca oyun devam eder.", "Kapatmak için sağ üstteki çarpıya dokun."},
         "{}",
         {}},
    };
    options.spoken.insert(options.spoken.begin() + 3, marks.begin(), marks.end());
    options.earlierRows = "Önceki sıralar";
    options.laterRows = "Sonraki sıralar";
    return options;
}

}  // namespace

platform::web::WebFrontEndOptions browserFrontEndOptions() {
    platform::web::WebFrontEndOptions options;
    options.theme = ui::theme::kFrontEnd;
    const char* letters[] = {"a", "b", "c", "d"};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string answer(scene::kAnswerButtons[i]);
        options.keys.push_back({std::to_string(i + 1), {answer}});
        options.keys.push_back({letters[i], {answer}});
        options.keys.push_back({std::string(1, static_cast<char>('A' + i)), {answer}});
    }
    options.keys.push_back({"Enter", {std::string(scene::kSendButton)}});
    options.accessible = accessibleOptions();
    return options;
}

}  // namespace velora::app
