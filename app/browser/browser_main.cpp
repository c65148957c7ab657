// The game in the browser. The page starts it with one argument: the
// settings, as the text of a settings file.
#include <random>
#include <string>

#include "app/browser/browser_run.h"

int main(int argc, char** argv) {
    using namespace velora::app;
    const StartupSettings settings = browserSettings(argc > 1 ? argv[1] : "");
    // Made once and kept: the browser runs the frame loop after main returns.
    auto* game = new GameHost(
        browserHostOptions(settings.config, std::random_device{}(), BrowserRunKind::Game));
    for (const std::string& warning : settings.warnings) {
        game->log().warning("settings", warning);
    }
    auto* frontEnd =
        new velora::platform::web::WebFrontEnd(game->engine(), browserFrontEndOptions());
    game->start();
    velora::platform::ads::LocalAdNetwork* ads = game->localAds();
    frontEnd->run([ads](double dt) { ads->advance(dt); });
    return 0;
}
