#pragma once

#include <benchmark/benchmark.h>

#include "app/screens/screens.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/link_opener.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"

namespace velora::bench {

// The game's real screens on an engine with quiet, local services: every
// request fails at once and advertisements load on a clock nobody moves.
// Built on a screen and run for five seconds of frames, so a game shows its
// first question and the leaderboard its connection failure.
struct ScreenSetup {
    struct QuietLog : platform::Log {
        QuietLog() { setStderr(false); }
    };
    QuietLog log;
    platform::SeededRandom random{7};
    platform::MemorySettingsStore settings;
    platform::LoggedLinkOpener links{log};
    platform::ads::LocalAdNetwork ads{{}, platform::ads::AdClock::Manual, log};
    app::ScreenContext context{{"http://127.0.0.1:9/dorvak/", "abcdefghijklmn"},
                               &ads,
                               "0123456789abcdef0123456789abcdef0123456789abcdef",
                               "https://store.velora.example/",
                               "1.0.0"};
    platform::Engine engine{
        {.log = &log, .random = &random, .settings = &settings, .http = nullptr, .links = &links}};
    platform::OfflineHttpClient http{engine.mainThread()};

    explicit ScreenSetup(int screen) {
        engine.setHttp(&http);
        app::registerScreens(engine, context);
        engine.loadNow(screen);
        for (int frame = 0; frame < 300; ++frame) {
            engine.runFrame(1.0 / 60.0, {});
        }
    }
};

// Every screen the game loads, by index.
inline void everyScreen(benchmark::internal::Benchmark* bench) {
    bench->ArgName("screen");
    for (int screen :
         {app::kMenuScreen, app::kGameScreen, app::kLeaderboardScreen, app::kSuggestionScreen}) {
        bench->Arg(screen);
    }
}

}  // namespace velora::bench
