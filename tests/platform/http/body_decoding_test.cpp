/*
 * Checks how a charset is read from a Content-Type value and how a body in that charset becomes
 * UTF-8. Both tests are tables. In the second, the unknown flag is separate from the text: a
 * charset that can't be used still gives text, read as UTF-8.
 */
#include "platform/http/body_decoding.h"

#include <gtest/gtest.h>

namespace velora::platform {
namespace {

TEST(CharsetOf, FindsTheParameterWhereverItIsWritten) {
    // An empty result covers both a missing parameter and one with no value. The xcharset row
    // fails a plain search for "charset=", since the parameter's whole name has to match.
    const struct {
        const char* contentType;
        const char* charset;
    } cases[] = {
        {"", ""},
        {"text/plain", ""},
        {"text/plain; charset=windows-1254", "windows-1254"},
        {"text/plain;charset=ISO-8859-9", "ISO-8859-9"},
        {"text/html; CHARSET=\"utf-8\"", "utf-8"},
        {"text/plain; format=flowed; charset=iso-8859-9 ", "iso-8859-9"},
        {"text/plain; xcharset=koi8-r", ""},
        {"text/plain; charset=", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(charsetOf(c.contentType), c.charset) << c.contentType;
    }
}

struct DecodeCase {
    const char* what;
    const char* contentType;
    // A std::string, not a C string, because the utf-16le body holds a zero byte. Its three bytes
    // are one full unit, 'A' and 0, then half a unit, which becomes a single U+FFFD.
    std::string body;
    std::string text;
    bool unknown;
};

TEST(DecodeBody, ConvertsToWellFormedUtf8) {
    const std::string turkishUtf8 = "ğĞıİşŞüÜöÖçÇ";
    // The same twelve letters in the same order as turkishUtf8, one byte each.
    const std::string turkishLatin5 = "\xF0\xD0\xFD\xDD\xFE\xDE\xFC\xDC\xF6\xD6\xE7\xC7";
    const DecodeCase cases[] = {
        {"no charset", "text/plain", "Deniz,120", "Deniz,120", false},
        {"no content type", "", turkishUtf8, turkishUtf8, false},
        {"utf-8", "text/plain; charset=UTF-8", turkishUtf8, turkishUtf8, false},
        {"invalid utf-8", "text/plain", "a\xC3(\xFF", "a\xEF\xBF\xBD(\xEF\xBF\xBD", false},
        {"windows-1254", "text/plain; charset=windows-1254", turkishLatin5, turkishUtf8, false},
        {"iso-8859-9", "text/plain; charset=iso-8859-9", turkishLatin5, turkishUtf8, false},
        // 0x81 has no character in windows-1254.
        {"byte outside the charset", "text/plain; charset=windows-1254", "a\x81z", "a\xEF\xBF\xBDz",
         false},
        {"body ending inside a sequence", "text/plain; charset=utf-16le", std::string("A\0B", 3),
         "A\xEF\xBF\xBD", false},
        {"empty body", "text/plain; charset=windows-1254", "", "", false},
        {"unknown charset", "text/plain; charset=x-velora", "a\xFF", "a\xEF\xBF\xBD", true},
        // A name with iconv's option syntax in it is no plain charset name.
        {"charset with options", "text/plain; charset=latin1//IGNORE", "\xFE", "\xEF\xBF\xBD",
         true},
    };
    for (const DecodeCase& c : cases) {
        const DecodedBody decoded = decodeBody(c.contentType, std::string(c.body));
        EXPECT_EQ(decoded.text, c.text) << c.what;
        EXPECT_EQ(decoded.unknownCharset, c.unknown) << c.what;
    }
}

}  // namespace
}  // namespace velora::platform
