#include "platform/http/curl_library.h"

#include "platform/loaded_library.h"

namespace velora::platform {
namespace {

// The name every libcurl 7 and 8 answers to.
constexpr const char* kLibrary = "libcurl.so.4";

// Kept open for good: transfers and their handles live until the end.
LoadedLibrary<CurlLibrary> load() {
    return loadLibrary<CurlLibrary>(kLibrary, [](SymbolFinder& find, CurlLibrary& l) {
        return find("curl_global_init", l.globalInit) &&
               find("curl_global_cleanup", l.globalCleanup) && find("curl_easy_init", l.easyInit) &&
               find("curl_easy_cleanup", l.easyCleanup) && find("curl_easy_reset", l.easyReset) &&
               find("curl_easy_setopt", l.easySetopt) && find("curl_easy_getinfo", l.easyGetinfo) &&
               find("curl_easy_strerror", l.easyStrerror) &&
               find("curl_slist_append", l.slistAppend) &&
               find("curl_slist_free_all", l.slistFreeAll) &&
               find("curl_multi_init", l.multiInit) && find("curl_multi_cleanup", l.multiCleanup) &&
               find("curl_multi_add_handle", l.multiAddHandle) &&
               find("curl_multi_remove_handle", l.multiRemoveHandle) &&
               find("curl_multi_perform", l.multiPerform) && find("curl_multi_poll", l.multiPoll) &&
               find("curl_multi_wakeup", l.multiWakeup) &&
               find("curl_multi_info_read", l.multiInfoRead) &&
               find("curl_multi_strerror", l.multiStrerror);
    });
}

}  // namespace

const CurlLibrary* curlLibrary(std::string& error) {
    // Threads racing here wait for a single load. A failure is kept as well, so later calls repeat
    // its reason without another try.
    static const LoadedLibrary<CurlLibrary> loaded = load();
    return loaded.get(error);
}

}  // namespace velora::platform
