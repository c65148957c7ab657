#pragma once

#include <string_view>

namespace velora::quiz_server {

// True when `hash` is the signature the game sends for `signedText` followed by
// the key (protocol::md5Signature).
// The comparison takes the same time wherever the first difference is.
bool signatureMatches(std::string_view signedText, std::string_view key, std::string_view hash);

}  // namespace velora::quiz_server
