#include "app/game_host.h"

#include "app/device_services.h"
#include "app/house_ads.h"

namespace velora::app {
namespace {

std::filesystem::path storePath(const HostOptions& options) {
    return options.storeFile.empty() ? platform::defaultSettingsStorePath() : options.storeFile;
}

std::unique_ptr<platform::SettingsStore> makeStore(const HostOptions& options, platform::Log& log) {
    if (options.store == StoreKind::Memory) {
        return std::make_unique<platform::MemorySettingsStore>();
    }
    return makeDeviceStore(options, log);
}

std::unique_ptr<platform::LinkOpener> makeLinks(LinkKind kind, platform::Log& log) {
    if (kind == LinkKind::Logged) {
        return std::make_unique<platform::LoggedLinkOpener>(log);
    }
    return makeDeviceLinks(kind, log);
}

std::unique_ptr<platform::HttpClient> makeHttp(const HostOptions& options,
                                               platform::MainThreadQueue& mainThread,
                                               platform::Log& log) {
    if (options.http == HttpKind::Offline) {
        return std::make_unique<platform::OfflineHttpClient>(mainThread);
    }
    return makeDeviceHttp(options, mainThread, log);
}

platform::ads::AdClock adClock(AdKind kind) {
    switch (kind) {
        case AdKind::LocalManual:
            return platform::ads::AdClock::Manual;
        case AdKind::LocalFrames:
            return platform::ads::AdClock::Frames;
        default:
            return platform::ads::AdClock::RealTime;
    }
}

}  // namespace

GameHost::GameHost(HostOptions options)
    : log_(options.logEcho, options.logEchoTo, options.logSinks),
      random_(options.seed),
      screens_(std::move(options.screens)) {
    if (!options.logFile.empty() && !log_.openFile(options.logFile)) {
        log_.error("log", "Cannot open the log file " + options.logFile);
    }
    store_ = makeStore(options, log_);
    if (options.store == StoreKind::File) {
        notes_ = PlayerNotes(playerNotesPath(storePath(options)));
    }
    screens_.notes = &notes_;
    links_ = makeLinks(options.links, log_);
    if (options.audio) {
        audio_ = options.audio(log_);
    }
    http_ = makeHttp(options, mainThread_, log_);

    if (options.ads == AdKind::Sdk) {
        screens_.ads = options.sdk;
    } else {
        // The local network advertises the game's own house advertisements.
        platform::ads::LocalAdSettings settings = options.localAds;
        settings.houseAds = houseAds();
        localAds_ =
            std::make_unique<platform::ads::LocalAdNetwork>(settings, adClock(options.ads), log_);
        screens_.ads = localAds_.get();
        // Its advertisements are drawn by the game's own overlay.
        screens_.adDisplay = localAds_.get();
    }

    if (options.vibration == VibrationKind::Recorded) {
        auto recording = std::make_unique<RecordingVibration>();
        recordedVibration_ = recording.get();
        vibrationHost_ = std::move(recording);
    } else {
        vibrationHost_ = makeDeviceVibration(options.vibration);
    }
    vibrationScope_ = std::make_unique<platform::VibrationHostScope>(*vibrationHost_);

    engine_ = std::make_unique<platform::Engine>(platform::Services{.mainThread = &mainThread_,
                                                                    .log = &log_,
                                                                    .random = &random_,
                                                                    .settings = store_.get(),
                                                                    .http = http_.get(),
                                                                    .links = links_.get(),
                                                                    .audio = audio_.get()});
    registerScreens(*engine_, screens_);
}

GameHost::~GameHost() = default;

void GameHost::start() {
    engine_->loadNow(kMenuScreen);
}

ScriptedDriver GameHost::scripted(platform::scenario::FrameDriver& inner) {
    return ScriptedDriver(inner, localAds_.get(), recordedVibration_);
}

}  // namespace velora::app
