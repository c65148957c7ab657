#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quiz-server/site/static_files.h"
#include "quiz-server/storage/data_dir.h"

namespace velora::quiz_server {

// Where `serve` takes the game's web page from.
struct WebOptions {
    // A folder given with --web; none for the installed one.
    std::optional<std::filesystem::path> folder;
    // --web off: no page at all.
    bool off = false;
    std::string path = "/play/";
};

// The folder the build installs the page to.
std::filesystem::path installedWebFolder();

// The page's settings, written by the server from its data directory and
// never built into the page's files: where the scripts live, the signing
// key the game signs with (the same in every copy of the game, so no
// secret from the players), and the ad network's application key when the
// data directory has one (DIR/ad-app-key, 48 lowercase hex digits).
std::string pageSettingsJson(std::string_view apiPath, std::string_view signingKey,
                             std::string_view adAppKey);

// The page's files with page-settings.json added; null when there is no
// page to serve: --web off, or no installed page. `note` tells of a
// data directory's ad key that is not one. Throws when a folder given with
// --web cannot be served.
std::shared_ptr<const StaticSite> loadWebSite(const WebOptions& options, const DataDir& dir,
                                              std::string_view signingKey, std::string_view apiPath,
                                              std::string& note);

}  // namespace velora::quiz_server
