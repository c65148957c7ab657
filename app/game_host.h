#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_driver.h"
#include "app/notes/player_notes.h"
#include "app/screens/screens.h"
#include "community/community.h"
#include "platform/ads/local_ad_network.h"
#include "platform/audio_out.h"
#include "platform/engine.h"
#include "platform/http/curl_http_client.h"
#include "platform/kept_text.h"
#include "platform/link_opener.h"
#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/vibration/vibrator.h"

namespace velora::app {

// Standard error shows warnings and errors, every line, or nothing.
enum class LogEcho { Warnings, All, Off };
// Browser: the browser's local storage (platform/web).
enum class StoreKind { File, Memory, Browser };
// Browser: the browser's fetch.
enum class HttpKind { Curl, Offline, Browser };
// The local ad network on its own real-time thread (a played game), on the
// clock of a script (scenarios, tests), on the frame loop's clock with no
// thread (the browser), or an SDK the caller brings.
enum class AdKind { LocalRealTime, LocalManual, LocalFrames, Sdk };
// Where a link goes: the desktop's handler, a new tab of the browser, or a
// log line (automation).
enum class LinkKind { Desktop, Logged, Browser };
// A desktop has no vibration service; scripted runs record the requests;
// the browser hands them to the phone.
enum class VibrationKind { None, Recorded, Browser };

struct HostOptions {
    LogEcho logEcho = LogEcho::Warnings;
    // Where the echo goes; standard error when empty.
    platform::Log::Echo logEchoTo;
    // Also append the log here; empty for none.
    std::string logFile;
    // Also hand every line to these, from the first one on.
    std::vector<platform::Log::Sink> logSinks;

    StoreKind store = StoreKind::Memory;
    // With StoreKind::File; empty for the user's default store. With
    // StoreKind::Browser, the storage entry's name.
    std::filesystem::path storeFile;

    HttpKind http = HttpKind::Offline;
    platform::CurlHttpOptions curl;

    AdKind ads = AdKind::LocalManual;
    platform::ads::LocalAdSettings localAds;
    // With AdKind::Sdk; must outlive the host.
    platform::ads::AdSdk* sdk = nullptr;

    LinkKind links = LinkKind::Logged;
    VibrationKind vibration = VibrationKind::Recorded;
    std::uint64_t seed = 1;

    // The sound device, made once the log exists; empty for silence.
    std::function<std::unique_ptr<platform::AudioOut>(platform::Log&)> audio;

    // The server, keys and texts the screens need; the host sets its `ads`,
    // `adDisplay` and `notes`.
    ScreenContext screens;
};

// Where the published questions' copy of the device store in `storeFile`
// is kept: beside it.
std::filesystem::path feedCopyPath(const std::filesystem::path& storeFile);

// The one place where the game is put together: the process services in
// the order they depend on each other, the engine they are handed to, and
// the game's screens registered on it. Every run (window, headless, tests,
// benchmarks) is a host with other options. Nothing is loaded until
// start() (or a test's own loadNow).
class GameHost {
  public:
    explicit GameHost(HostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Loads the menu, where the game starts.
    void start();

    platform::Engine& engine() { return *engine_; }
    const platform::Engine& engine() const { return *engine_; }
    platform::Log& log() { return log_; }
    platform::SettingsStore& store() { return *store_; }
    platform::HttpClient& http() { return *http_; }
    platform::Random& random() { return random_; }
    PlayerNotes& notes() { return notes_; }
    // The local ad network; null when the host was given an SDK.
    platform::ads::LocalAdNetwork* localAds() { return localAds_.get(); }
    // The vibrations asked for; null with VibrationKind::None.
    RecordingVibration* vibrations() { return recordedVibration_; }
    // Null for a run given no server.
    community::Community* community() { return community_.get(); }

    // Frames of a script: the ad network's clock moves with the script's time.
    ScriptedDriver scripted(platform::scenario::FrameDriver& inner);

  private:
    // Quiet before anything else is made, so no set-up line is echoed.
    struct EchoedLog : platform::Log {
        EchoedLog(LogEcho echo, Echo to, const std::vector<Sink>& sinks) {
            setStderr(echo != LogEcho::Off);
            setStderrLevel(echo == LogEcho::All ? platform::LogLevel::Debug
                                                : platform::LogLevel::Warning);
            setEcho(std::move(to));
            for (const Sink& sink : sinks) {
                addSink(sink);
            }
        }
    };

    // Made in this order, each from those before it. The engine is last, so
    // it goes first: its components and sequences refer to every service,
    // and the advertising manager unregisters from the network as it goes.
    EchoedLog log_;
    platform::MainThreadQueue mainThread_;
    platform::SeededRandom random_;
    std::unique_ptr<platform::SettingsStore> store_;
    // Beside a store in a file; in memory beside one in memory.
    PlayerNotes notes_;
    std::unique_ptr<platform::LinkOpener> links_;
    std::unique_ptr<platform::AudioOut> audio_;
    std::unique_ptr<platform::HttpClient> http_;
    // The published questions' copy beside the store, and what the screens
    // keep of the community between them.
    std::unique_ptr<platform::KeptText> feedCopy_;
    std::unique_ptr<community::Community> community_;
    std::unique_ptr<platform::ads::LocalAdNetwork> localAds_;
    std::unique_ptr<platform::VibrationHost> vibrationHost_;
    RecordingVibration* recordedVibration_ = nullptr;
    std::unique_ptr<platform::VibrationHostScope> vibrationScope_;
    ScreenContext screens_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace velora::app
