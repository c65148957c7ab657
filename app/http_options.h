#pragma once

#include "app/config.h"
#include "platform/http/curl_http_client.h"

namespace velora::app {

// Redirects never leave https; a plain-text base (a loopback test server)
// may also redirect within plain text.
inline platform::CurlHttpOptions httpOptions(const Config& config) {
    return {.caFile = config.caFile,
            .redirectSchemes = config.serverUrl.starts_with("http://") ? "http,https" : "https"};
}

}  // namespace velora::app
