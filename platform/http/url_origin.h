#pragma once

#include <string>
#include <string_view>

namespace velora::platform {

// The origin of an absolute http or https URL: its scheme and host in lower
// case and its port, the scheme's own when none is written, as
// "https://example.com:443". Empty for a URL that has no host or is not
// http or https; two empty origins are never the same.
std::string originOf(std::string_view url);

// Whether both URLs have an origin and it is the same one.
bool sameOrigin(std::string_view a, std::string_view b);

}  // namespace velora::platform
