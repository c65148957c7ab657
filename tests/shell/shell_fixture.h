#pragma once

#include <string>
#include <vector>

#include "platform/audio_out.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "shell/ad_manager.h"
#include "shell/butonlar.h"
#include "shell/do_not_destroy.h"
#include "shell/geri.h"
#include "tests/support/fake_ad_sdk.h"
#include "tests/support/test_engine.h"

namespace velora::testing {

inline const std::string kAppKey = "00112233445566778899aabbccddeeff0011223344556677";
inline const std::string kStoreLink = kTestStoreLink;
inline const std::string kOpenLink = "Open link: ";

// Hears every sound played, and whether a screen load was already requested
// at that moment.
class RecordingAudio final : public platform::AudioOut {
  public:
    struct Play {
        platform::SoundClip clip;
        bool loadRequested;
    };
    const platform::Engine* engine = nullptr;
    std::vector<Play> plays;
    std::vector<const platform::Sound*> released;

    void play(const platform::Sound& sound) override {
        plays.push_back({sound.clip(), engine->loadPending()});
    }
    void stop(const platform::Sound&) override {}
    void release(const platform::Sound& sound) override { released.push_back(&sound); }
};

// The game's host with the SDK double behind any advertising manager, its
// sound heard by a recording and links written to its log. Screen 0 is a
// small menu: "ADManager" and "Tap" persist, "Menu" carries butonlar and geri
// and a button for each of its operations. Other screens are registered by
// tests.
struct ShellEngine {
    FakeAdSdk sdk;
    RecordingAudio* audio = nullptr;
    std::string storeLink = kStoreLink;
    TestEngine t{withDoubles()};
    platform::Log& log = t.log;
    platform::LogCapture& logged = t.logged;
    platform::Engine& engine = t.engine;

    ShellEngine() {
        audio->engine = &engine;
        engine.registerScreen(0, [this](platform::Engine& e) { buildMenu(e); });
    }

    app::HostOptions withDoubles() {
        app::HostOptions options = localHost(7);
        options.ads = app::AdKind::Sdk;
        options.sdk = &sdk;
        options.audio = [this](platform::Log&) {
            auto recording = std::make_unique<RecordingAudio>();
            audio = recording.get();
            return recording;
        };
        return options;
    }

    // What the links service was asked to open, from its log lines.
    std::vector<std::string> openedLinks() const {
        std::vector<std::string> opened;
        for (const std::string& line : logged.lines()) {
            if (line.starts_with(kOpenLink)) {
                opened.push_back(line.substr(kOpenLink.size()));
            }
        }
        return opened;
    }

    void buildMenu(platform::Engine& e) {
        platform::Object& manager = e.create("ADManager");
        manager.add<shell::ADManager>(sdk, kAppKey);
        manager.add<shell::DoNotDestroy>();
        platform::Object& tap = e.create("Tap");
        tap.add<platform::Sound>(platform::SoundClip::Tap);
        tap.add<shell::DoNotDestroy>();
        menuWithoutPersistentObjects(e);
    }

    void menuWithoutPersistentObjects(platform::Engine& e) {
        platform::Object& menu = e.create("Menu");
        auto& navigation = menu.add<shell::butonlar>(storeLink);
        menu.add<shell::geri>();
        using Operation = void (shell::butonlar::*)();
        const std::pair<const char*, Operation> operations[] = {
            {"tapSound", &shell::butonlar::tapSound},
            {"basla", &shell::butonlar::basla},
            {"geri", &shell::butonlar::geri},
            {"hakkinda", &shell::butonlar::hakkinda},
            {"oner", &shell::butonlar::oner},
            {"playstore", &shell::butonlar::playstore},
            {"PrizeButton", &shell::butonlar::PrizeButton},
            {"Yuksekskorlar", &shell::butonlar::Yuksekskorlar},
        };
        for (const auto& [name, operation] : operations) {
            e.create(name, &menu).add<platform::Button>([&navigation, operation] {
                (navigation.*operation)();
            });
        }
    }

    enum class Back { Geri, None };
    // A screen with one named object and, unless asked not to, a geri component.
    void registerPlainScreen(int index, Back back = Back::Geri) {
        engine.registerScreen(index, [index, back](platform::Engine& e) {
            platform::Object& root = e.create("Screen" + std::to_string(index));
            if (back == Back::Geri) {
                root.add<shell::geri>();
            }
        });
    }

    void frame(double dt = 1.0 / 60.0, const platform::FrameInput& input = {}) {
        t.frame(dt, input);
    }
    void advance(double seconds) { t.advance(seconds); }
    platform::PressResult press(const char* name) { return t.pressActive(name); }
    void backKey() { t.backKey(); }

    shell::ADManager* manager() const { return engine.findActive<shell::ADManager>("ADManager"); }
    int countWith(const char* name) const {
        int count = 0;
        for (const platform::Object* object : engine.objects()) {
            count += object->name() == name ? 1 : 0;
        }
        return count;
    }
};

}  // namespace velora::testing
