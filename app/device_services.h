#pragma once

#include <memory>

#include "app/game_host.h"

namespace velora::app {

// The parts of a host that reach the device: on the desktop its files,
// libcurl, its link handler and no vibration (desktop/desktop_services.cpp); in the
// browser its storage, fetch, new tabs and the vibration call
// (browser/browser_services.cpp). A build compiles one of the two files; a kind of
// the other build is refused with a log line and gets the stand-in that
// runs anywhere (a memory store, an offline client, logged links, no
// vibration).
std::unique_ptr<platform::SettingsStore> makeDeviceStore(const HostOptions& options,
                                                         platform::Log& log);
std::unique_ptr<platform::LinkOpener> makeDeviceLinks(LinkKind kind, platform::Log& log);
std::unique_ptr<platform::HttpClient> makeDeviceHttp(const HostOptions& options,
                                                     platform::MainThreadQueue& mainThread,
                                                     platform::Log& log);
std::unique_ptr<platform::VibrationHost> makeDeviceVibration(VibrationKind kind);
// The published questions' copy in the browser's storage, beside its store.
std::unique_ptr<platform::KeptText> makeDeviceKeptText(const HostOptions& options,
                                                       platform::Log& log);

}  // namespace velora::app
