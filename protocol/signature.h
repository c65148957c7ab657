#pragma once

#include <string>
#include <string_view>

namespace velora::protocol {

// The signature of a request: the lowercase hexadecimal MD5 of the signed
// text's UTF-8 bytes, with what is not UTF-8 taken as U+FFFD, the way the
// text goes out. Each endpoint's signed text ends in the shared key.
std::string md5Signature(std::string_view signedText);

}  // namespace velora::protocol
