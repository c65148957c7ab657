#pragma once

#include <string_view>

namespace velora::platform {

// A character encoding a reply may be read in, by its name in the Encoding
// Standard that browsers follow (what a browser's TextDecoder is made with),
// and the name the desktop's iconv knows the same encoding by.
struct Encoding {
    std::string_view name;
    std::string_view iconvName;
};

// The encoding a charset label stands for, the way a browser reads the
// label: blanks around it and the letters' case do not count, and many
// names share one encoding (iso-8859-9, latin5 and cp1254 all read as
// windows-1254, iso-8859-1 and us-ascii as windows-1252). Null for a label
// no browser knows.
const Encoding* encodingForLabel(std::string_view label);

// The two encodings that are not read through a decoder: "UTF-8", which a
// reply is already taken in, and "replacement", which a browser reads as a
// single U+FFFD for the whole body (labels such as iso-2022-kr, whose text
// could smuggle other characters past a filter).
bool isUtf8(const Encoding& encoding);
bool isReplacement(const Encoding& encoding);
// "x-user-defined": bytes below 0x80 as ASCII, the others as U+F780 to
// U+F7FF; iconv has no such table.
bool isUserDefined(const Encoding& encoding);

}  // namespace velora::platform
