/*
 * Builds a game on the test engine with a file store, starts its host once the scenario runner is
 * wired up, and lets each play() go on from where the last one left it.
 */
#include "tests/faults/scripted_game.h"

#include "app/scenario_commands.h"

namespace velora::faults {

namespace {

app::HostOptions asTheProgramRuns(const std::string& baseUrl,
                                  const std::filesystem::path& storeFile,
                                  platform::ads::AdSdk* adSdk) {
    app::HostOptions options =
        velora::testing::hostWithServer(baseUrl, velora::testing::kTestSecretKey, 7);
    options.store = app::StoreKind::File;
    options.storeFile = storeFile;
    // Without an SDK the ad settings stay as hostWithServer() made them.
    if (adSdk != nullptr) {
        options.ads = app::AdKind::Sdk;
        options.sdk = adSdk;
    }
    return options;
}

}  // namespace

ScriptedGame::ScriptedGame(const std::string& baseUrl, const std::filesystem::path& storeFile,
                           platform::ads::AdSdk* adSdk)
    : t_(asTheProgramRuns(baseUrl, storeFile, adSdk)),
      runner_(t_.engine, driver_, out_, app::scenarioCommands()) {
    t_.host.start();
}

ScriptedGame::~ScriptedGame() = default;

std::string ScriptedGame::play(std::string_view script) {
    // Emptied first, so a failure returns only this script's output.
    out_.str("");
    if (runner_.run(script, "fault test") == 0) {
        return {};
    }
    return out_.str();
}

platform::TextLabel& ScriptedGame::label(const char* name) {
    // Neither lookup is checked: the name must belong to an object that exists now and has a text
    // label.
    return *t_.engine.find(name)->get<platform::TextLabel>();
}

}  // namespace velora::faults
