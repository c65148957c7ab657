#include "app/game_host.h"

#include "app/device_services.h"
#include "app/house_ads.h"

namespace velora::app {
namespace {

// Repeats the desktop store's choice of path, so the notes land beside the file that is really in
// use.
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
        // Covers the real-time kind. Sdk does not get here, because the constructor asks for a
        // clock only when it makes the local network.
        default:
            return platform::ads::AdClock::RealTime;
    }
}

std::unique_ptr<platform::KeptText> makeFeedCopy(const HostOptions& options, platform::Log& log) {
    switch (options.store) {
        case StoreKind::File:
            return std::make_unique<platform::FileKeptText>(feedCopyPath(storePath(options)));
        case StoreKind::Browser:
            return makeDeviceKeptText(options, log);
        case StoreKind::Memory:
            break;
    }
    return std::make_unique<platform::MemoryKeptText>();
}

}  // namespace

std::filesystem::path feedCopyPath(const std::filesystem::path& storeFile) {
    std::filesystem::path copy = storeFile;
    copy += ".questions";
    return copy;
}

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
    // A run given no server has no players' questions to ask for.
    if (options.http != HttpKind::Offline) {
        feedCopy_ = makeFeedCopy(options, log_);
        community_ =
            std::make_unique<community::Community>(screens_.server.baseUrl, *feedCopy_, *http_);
        screens_.community = community_.get();
    }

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

GameHost::~GameHost() {
    // The game screen going with the engine sends nothing on its way out.
    if (community_) {
        community_->outbox.close();
    }
}

void GameHost::start() {
    engine_->loadNow(kMenuScreen);
}

ScriptedDriver GameHost::scripted(platform::scenario::FrameDriver& inner) {
    return ScriptedDriver(inner, localAds_.get(), recordedVibration_, community_.get());
}

}  // namespace velora::app
