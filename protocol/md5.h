#pragma once

#include <string>
#include <string_view>

namespace velora::protocol {

// Lowercase hexadecimal MD5 digest (32 characters) of the given bytes, as
// RFC 1321 defines it. Written out here rather than taken from OpenSSL, so
// that the game does not load OpenSSL to start (libcurl brings it along with
// the first request), and so that the browser build, which has no OpenSSL,
// signs with the same code.
std::string md5Hex(std::string_view bytes);

}  // namespace velora::protocol
