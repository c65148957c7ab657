#pragma once

#include <string>

namespace velora::protocol {

// What every request to the quiz server shares. Both come from the game's
// settings; the key is never logged or shown.
struct ServerSettings {
    // Scheme, host and directory, ending in "/", e.g. "https://host/dorvak/".
    std::string baseUrl;
    // Appended to every signature input; 14 lowercase letters.
    std::string secretKey;
};

}  // namespace velora::protocol
