#pragma once

#include <string_view>

namespace velora::quiz_server {

// True when `hash` is the lowercase hex MD5 of `signedText` followed by the key.
// The comparison takes the same time wherever the first difference is.
bool signatureMatches(std::string_view signedText, std::string_view key, std::string_view hash);

}  // namespace velora::quiz_server
