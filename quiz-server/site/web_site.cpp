#include "quiz-server/site/web_site.h"

#include <fstream>
#include <iterator>

namespace velora::quiz_server {
namespace {

// A JSON string of printable ASCII; anything else is escaped.
std::string jsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

bool isAdAppKey(std::string_view key) {
    if (key.size() != 48) {
        return false;
    }
    for (const char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// DIR/ad-app-key without its line end; empty when there is none.
std::string readAdAppKey(const DataDir& dir, std::string& note) {
    std::ifstream in(dir.root / "ad-app-key");
    if (!in) {
        return {};
    }
    std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) {
        key.pop_back();
    }
    if (!isAdAppKey(key)) {
        note = "the data directory's ad-app-key is not 48 lowercase hex digits; the page gets none";
        return {};
    }
    return key;
}

}  // namespace

std::filesystem::path installedWebFolder() {
    return VELORA_WEB_DIR;
}

std::string pageSettingsJson(std::string_view apiPath, std::string_view signingKey,
                             std::string_view adAppKey) {
    std::string json = "{\"apiPath\":" + jsonString(apiPath);
    json += ",\"secretKey\":" + jsonString(signingKey);
    if (!adAppKey.empty()) {
        json += ",\"adAppKey\":" + jsonString(adAppKey);
    }
    return json + "}\n";
}

std::shared_ptr<const StaticSite> loadWebSite(const WebOptions& options, const DataDir& dir,
                                              std::string_view signingKey, std::string_view apiPath,
                                              std::string& note) {
    if (options.off) {
        return nullptr;
    }
    const std::filesystem::path folder = options.folder.value_or(installedWebFolder());
    std::error_code ec;
    // A server that was installed without the page simply serves none.
    if (!options.folder && !std::filesystem::exists(folder / "index.html", ec)) {
        return nullptr;
    }
    std::shared_ptr<StaticSite> site = StaticSite::load(folder);
    site->add("page-settings.json", "application/json; charset=utf-8",
              pageSettingsJson(apiPath, signingKey, readAdAppKey(dir, note)));
    return site;
}

}  // namespace velora::quiz_server
