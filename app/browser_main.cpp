// The game in the browser. The page starts it with one argument: the
// settings, as the text of a settings file.
#include <random>
#include <string>

#include "app/browser_run.h"

int main(int argc, char** argv) {
    using namespace velora::app;
    velora::platform::Log settingsLog;
    settingsLog.setStderr(false);
    velora::platform::LogCapture settingsLines(settingsLog);
    const Config config = browserConfig(argc > 1 ? argv[1] : "", settingsLog);
    // Made once and kept: the browser runs the frame loop after main returns.
    auto* game =
        new GameHost(browserHostOptions(config, std::random_device{}(), BrowserRunKind::Game));
    for (const std::string& line : settingsLines.lines()) {
        game->log().line(line);
    }
    auto* frontEnd =
        new velora::platform::web::WebFrontEnd(game->engine(), browserFrontEndOptions());
    game->start();
    velora::platform::ads::LocalAdNetwork* ads = game->localAds();
    frontEnd->run([ads](double dt) { ads->advance(dt); });
    return 0;
}
