#pragma once

#include <string>
#include <vector>

#include "platform/audio_out.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/link_opener.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/widgets.h"
#include "shell/ad_manager.h"
#include "shell/butonlar.h"
#include "shell/do_not_destroy.h"
#include "shell/geri.h"
#include "tests/support/fake_ad_sdk.h"

namespace velora::testing {

inline const std::string kAppKey = "00112233445566778899aabbccddeeff0011223344556677";
inline const std::string kStoreLink =
    "https://apps.example.com/store/apps/details?id=tr.velora.quiz";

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

class RecordingLinks final : public platform::LinkOpener {
  public:
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

// A real engine whose sound and link services record what they are asked,
// with the SDK double behind any advertising manager. Screen 0 is a small
// menu: "ADManager" and "Tap" persist, "Menu" carries butonlar and geri and
// a button for each of its operations. Other screens are registered by tests.
struct ShellEngine {
    FakeAdSdk sdk;
    platform::Log log;
    platform::LogCapture logged{log};
    platform::SeededRandom random{7};
    platform::MemorySettingsStore settings;
    RecordingAudio audio;
    RecordingLinks links;
    platform::Engine engine{platform::Services{.log = &log,
                                               .random = &random,
                                               .settings = &settings,
                                               .http = nullptr,
                                               .links = &links,
                                               .audio = &audio}};
    platform::OfflineHttpClient offline{engine.mainThread()};
    std::string storeLink = kStoreLink;

    ShellEngine() {
        log.setStderr(false);
        audio.engine = &engine;
        engine.setHttp(&offline);
        engine.registerScreen(0, [this](platform::Engine& e) { buildMenu(e); });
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

    // A screen with one named object and, if asked, a geri component.
    void registerPlainScreen(int index, bool withGeri = true) {
        engine.registerScreen(index, [index, withGeri](platform::Engine& e) {
            platform::Object& root = e.create("Screen" + std::to_string(index));
            if (withGeri) {
                root.add<shell::geri>();
            }
        });
    }

    void frame(double dt = 1.0 / 60.0, const platform::FrameInput& input = {}) {
        engine.runFrame(dt, input);
    }
    void advance(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            frame();
        }
    }
    platform::PressResult press(const char* name) {
        platform::FrameInput input;
        input.presses.push_back(engine.findActive(name));
        return engine.runFrame(0, input).front();
    }
    void backKey() {
        platform::FrameInput input;
        input.backKeyDown = true;
        frame(0, input);
    }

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
