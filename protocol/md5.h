#pragma once

#include <string>
#include <string_view>

namespace velora::protocol {

// Lowercase hexadecimal MD5 digest (32 characters) of the given bytes. The one
// function a build supplies a digest for: md5_openssl.cpp natively; a build
// without OpenSSL brings its own implementation file.
std::string md5Hex(std::string_view bytes);

}  // namespace velora::protocol
