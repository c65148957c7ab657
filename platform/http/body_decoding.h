#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/http/charset_labels.h"

namespace velora::platform {

// The value of the charset parameter of a Content-Type header value, unquoted
// and as written ("windows-1254" in "text/plain; Charset=\"windows-1254\"").
// Empty when the header names none.
std::string charsetOf(std::string_view contentType);

struct DecodedBody {
    // Well-formed UTF-8.
    std::string text;
    // Set when the header named a charset that cannot be read; the text was
    // then read as UTF-8.
    bool unknownCharset = false;
    std::string charset;
};

// How a body is read once its charset label is known. `decode` converts the
// body from the encoding a label stands for into UTF-8, or gives nothing
// when the platform has no decoder for it: iconv on the desktop, the
// browser's TextDecoder in the browser.
using Decoder = std::optional<std::string> (*)(const Encoding& encoding, const std::string& body);

// A reply body as text, read as a browser reads it: in the encoding the
// Content-Type's charset label stands for (encodingForLabel), or as UTF-8
// when it names none, or one that is not known or that `decode` cannot
// read. A byte sequence that is not valid in the charset becomes U+FFFD. A
// body that is well-formed UTF-8 already becomes the text as it is, without
// a copy.
DecodedBody decodeBody(std::string_view contentType, std::string body, Decoder decode);

// The desktop's reading, through iconv.
DecodedBody decodeBody(std::string_view contentType, std::string body);

}  // namespace velora::platform
