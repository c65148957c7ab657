#pragma once

#include <string>
#include <string_view>

namespace velora::platform {

// The value of the charset parameter of a Content-Type header value, unquoted
// and as written ("windows-1254" in "text/plain; Charset=\"windows-1254\"").
// Empty when the header names none.
std::string charsetOf(std::string_view contentType);

// Whether a charset name is UTF-8's ("utf-8" or "utf8", in any case).
bool namesUtf8(std::string_view charset);

struct DecodedBody {
    // Well-formed UTF-8.
    std::string text;
    // Set when the header named a charset that cannot be read; the text was
    // then read as UTF-8.
    bool unknownCharset = false;
    std::string charset;
};

// A reply body as text: converted from the charset its Content-Type names, or
// read as UTF-8 when it names none or one that is not known. A byte sequence
// that is not valid in the charset becomes U+FFFD. A body that is well-formed
// UTF-8 already becomes the text as it is, without a copy.
DecodedBody decodeBody(std::string_view contentType, std::string body);

}  // namespace velora::platform
