/*
 * Repairs the text to UTF-8 before hashing, matching what queryEscape does to typed text.
 */
#include "protocol/signature.h"

#include "protocol/md5.h"
#include "text/utf8.h"

namespace velora::protocol {

std::string md5Signature(std::string_view signedText) {
    return md5Hex(text::toValidUtf8(signedText));
}

}  // namespace velora::protocol
