#pragma once

#include "app/config.h"
#include "platform/http/curl_http_client.h"

namespace velora::app {

inline platform::CurlHttpOptions httpOptions(const Config& config) {
    platform::CurlHttpOptions options;
    options.caFile = config.caFile;
    options.stallSeconds = config.requestStallSeconds;
    options.totalSeconds = config.requestTotalSeconds;
    return options;
}

}  // namespace velora::app
