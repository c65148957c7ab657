#pragma once

#include <curl/curl.h>

#include <string>

namespace velora::platform {

// The libcurl functions the HTTP client calls, looked up in the library when
// the first request is made. Linked, the library and the two dozen it
// needs would be loaded by every start of the game, and most runs show a
// whole game before their first request.
struct CurlLibrary {
    CURLcode (*globalInit)(long flags);
    void (*globalCleanup)();
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL* easy);
    void (*easyReset)(CURL* easy);
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easyStrerror)(CURLcode code);
    curl_slist* (*slistAppend)(curl_slist* list, const char* line);
    void (*slistFreeAll)(curl_slist* list);
    CURLM* (*multiInit)();
    CURLMcode (*multiCleanup)(CURLM* multi);
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiPerform)(CURLM* multi, int* running);
    CURLMcode (*multiPoll)(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                           int* ready);
    CURLMcode (*multiWakeup)(CURLM* multi);
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* left);
    const char* (*multiStrerror)(CURLMcode code);
};

// The library, loaded by the first call from any thread and kept for the
// rest of the process; null, with the reason, when it cannot be loaded.
const CurlLibrary* curlLibrary(std::string& error);

}  // namespace velora::platform
