#include "app/device_services.h"
#include "platform/desktop/xdg_link_opener.h"

namespace velora::app {

std::unique_ptr<platform::SettingsStore> makeDeviceStore(const HostOptions& options,
                                                         platform::Log& log) {
    if (options.store != StoreKind::File) {
        log.error("device store",
                  "Settings store: this build has no browser storage; kept for this run only");
        return std::make_unique<platform::MemorySettingsStore>();
    }
    return std::make_unique<platform::FileSettingsStore>(
        options.storeFile.empty() ? platform::defaultSettingsStorePath() : options.storeFile, log);
}

std::unique_ptr<platform::LinkOpener> makeDeviceLinks(LinkKind kind, platform::Log& log) {
    if (kind != LinkKind::Desktop) {
        log.error("links", "Links: this build has no browser; links go to the log");
        return std::make_unique<platform::LoggedLinkOpener>(log);
    }
    return std::make_unique<platform::desktop::XdgLinkOpener>(log);
}

std::unique_ptr<platform::HttpClient> makeDeviceHttp(const HostOptions& options,
                                                     platform::MainThreadQueue& mainThread,
                                                     platform::Log& log) {
    if (options.http != HttpKind::Curl) {
        log.error("http", "HTTP: this build has no browser fetch; every request fails");
        return std::make_unique<platform::OfflineHttpClient>(mainThread);
    }
    return std::make_unique<platform::CurlHttpClient>(mainThread, log, options.curl);
}

std::unique_ptr<platform::VibrationHost> makeDeviceVibration(VibrationKind) {
    return std::make_unique<platform::DesktopVibrationHost>();
}

// Only a browser store asks for one; its log line was the store's.
std::unique_ptr<platform::KeptText> makeDeviceKeptText(const HostOptions&, platform::Log&) {
    return std::make_unique<platform::MemoryKeptText>();
}

}  // namespace velora::app
