#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/widgets.h"
#include "suggest/oner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace velora::suggest::testing {

using velora::testing::TempDir;

inline constexpr const char* kSecretKey = "velorasinyalkz";

// One run of the game in its host: the settings file is read afresh, the
// real HTTP client talks to `baseUrl`, and the screens are the game's own.
// Two runs on the same file are two starts of the program on one device.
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

    std::vector<std::string> logLines() const { return t_.logged.lines(); }
    platform::SettingsStore& settings() { return t_.host.store(); }
    platform::Engine& engine() { return t_.engine; }

  private:
    velora::testing::TestEngine t_;
};

}  // namespace velora::suggest::testing
