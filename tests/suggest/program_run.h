#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/screens/screens.h"
#include "platform/engine.h"
#include "platform/http/curl_http_client.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/widgets.h"
#include "suggest/oner.h"

#include "tests/support/temp_dir.h"

namespace velora::suggest::testing {

using velora::testing::TempDir;

// One run of the game on the headless engine: the settings file is read
// afresh, the real HTTP client talks to `baseUrl`, and screen 4 is built from
// its real screen data. Two runs on the same file are two starts of the
// program on one device.
class ProgramRun {
  public:
    ProgramRun(const std::filesystem::path& settingsFile, const std::string& baseUrl,
               std::uint64_t seed = 42);
    ~ProgramRun();

    // Loads screen 4, which starts its controller.
    void openScreen();

    suggest::oner& oner() const;
    platform::TextInput& input(const char* name) const;
    platform::TextLabel& label(const char* name) const;
    platform::Button& button(const char* name) const;
    bool active(const char* name) const;

    void frame();
    void type(const char* field, std::string text);
    platform::PressResult press(const char* name);
    // Steps frames until no request is in flight and every completion has
    // reached its sequence, including requests those steps start.
    void settle();

    std::vector<std::string> logLines() const { return logged_.lines(); }
    platform::SettingsStore& settings() { return settings_; }
    platform::Engine& engine() { return engine_; }

  private:
    // Quiet from the start: the settings file is read during construction.
    struct QuietLog : platform::Log {
        QuietLog() { setStderr(false); }
    };
    QuietLog log_;
    platform::LogCapture logged_{log_};
    platform::SeededRandom random_;
    platform::FileSettingsStore settings_;
    app::ScreenContext context_;
    platform::Engine engine_;
    std::unique_ptr<platform::CurlHttpClient> http_;
};

}  // namespace velora::suggest::testing
