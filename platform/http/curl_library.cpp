#include "platform/http/curl_library.h"

#include "platform/loaded_library.h"

namespace velora::platform {
namespace {

// The name every libcurl 7 and 8 answers to.
constexpr const char* kLibrary = "libcurl.so.4";

struct Loaded {
    CurlLibrary library{};
    bool ready = false;
    std::string error;
};

template <typename Function>
bool find(void* handle, const char* name, Function& function, std::string& error) {
    return findSymbol(handle, kLibrary, name, function, error);
}

Loaded load() {
    Loaded loaded;
    // Kept open for good: transfers and their handles live until the end.
    void* handle = openLibrary(kLibrary, loaded.error);
    if (handle == nullptr) {
        return loaded;
    }
    CurlLibrary& l = loaded.library;
    std::string& e = loaded.error;
    loaded.ready = find(handle, "curl_global_init", l.globalInit, e) &&
                   find(handle, "curl_global_cleanup", l.globalCleanup, e) &&
                   find(handle, "curl_easy_init", l.easyInit, e) &&
                   find(handle, "curl_easy_cleanup", l.easyCleanup, e) &&
                   find(handle, "curl_easy_reset", l.easyReset, e) &&
                   find(handle, "curl_easy_setopt", l.easySetopt, e) &&
                   find(handle, "curl_easy_getinfo", l.easyGetinfo, e) &&
                   find(handle, "curl_easy_strerror", l.easyStrerror, e) &&
                   find(handle, "curl_multi_init", l.multiInit, e) &&
                   find(handle, "curl_multi_cleanup", l.multiCleanup, e) &&
                   find(handle, "curl_multi_add_handle", l.multiAddHandle, e) &&
                   find(handle, "curl_multi_remove_handle", l.multiRemoveHandle, e) &&
                   find(handle, "curl_multi_perform", l.multiPerform, e) &&
                   find(handle, "curl_multi_poll", l.multiPoll, e) &&
                   find(handle, "curl_multi_wakeup", l.multiWakeup, e) &&
                   find(handle, "curl_multi_info_read", l.multiInfoRead, e) &&
                   find(handle, "curl_multi_strerror", l.multiStrerror, e);
    return loaded;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string& error) {
    static const Loaded loaded = load();
    if (!loaded.ready) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace velora::platform
