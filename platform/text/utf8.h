#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velora::platform {

// The text as well-formed UTF-8: every byte sequence that is not valid UTF-8
// (a stray continuation byte, a truncated or overlong sequence, an encoded
// surrogate, a value past U+10FFFF) becomes U+FFFD, EF BF BD.
std::string toValidUtf8(std::string_view text);

// Number of code points in valid UTF-8 text.
std::size_t codePointCount(std::string_view utf8);

// Length in bytes of the first `count` code points of valid UTF-8 text.
std::size_t bytesOfCodePoints(std::string_view utf8, std::size_t count);

}  // namespace velora::platform
