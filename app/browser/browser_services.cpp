#include "app/device_services.h"
#include "platform/web/browser_device.h"
#include "platform/web/browser_http_client.h"
#include "platform/web/browser_kept_text.h"
#include "platform/web/browser_settings_store.h"

namespace velora::app {

std::unique_ptr<platform::SettingsStore> makeDeviceStore(const HostOptions& options,
                                                         platform::Log& log) {
    if (options.store != StoreKind::Browser) {
        log.error("device store",
                  "Settings store: the browser has no store files; kept for this run only");
        return std::make_unique<platform::MemorySettingsStore>();
    }
    return std::make_unique<platform::web::BrowserSettingsStore>(
        options.storeFile.empty() ? "velora.store" : options.storeFile.string(), log);
}

std::unique_ptr<platform::LinkOpener> makeDeviceLinks(LinkKind kind, platform::Log& log) {
    if (kind != LinkKind::Browser) {
        log.error("links", "Links: the browser has no desktop handler; links go to the log");
        return std::make_unique<platform::LoggedLinkOpener>(log);
    }
    return std::make_unique<platform::web::BrowserLinkOpener>();
}

std::unique_ptr<platform::HttpClient> makeDeviceHttp(const HostOptions& options,
                                                     platform::MainThreadQueue& mainThread,
                                                     platform::Log& log) {
    if (options.http != HttpKind::Browser) {
        log.error("http", "HTTP: the browser has no libcurl; every request fails");
        return std::make_unique<platform::OfflineHttpClient>(mainThread);
    }
    return std::make_unique<platform::web::BrowserHttpClient>(
        mainThread, log, options.curl.maxBodyBytes, options.curl.stallSeconds,
        options.curl.totalSeconds);
}

std::unique_ptr<platform::VibrationHost> makeDeviceVibration(VibrationKind kind) {
    if (kind == VibrationKind::Browser) {
        return std::make_unique<platform::web::BrowserVibrationHost>();
    }
    return std::make_unique<platform::DesktopVibrationHost>();
}

std::unique_ptr<platform::KeptText> makeDeviceKeptText(const HostOptions& options, platform::Log&) {
    const std::string store =
        options.storeFile.empty() ? "velora.store" : options.storeFile.string();
    return std::make_unique<platform::web::BrowserKeptText>(store + ".questions");
}

}  // namespace velora::app
