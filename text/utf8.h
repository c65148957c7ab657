#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velora::text {

// U+FFFD, what stands in for bytes that are not text.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// True when every byte belongs to a well-formed sequence: no stray
// continuation byte, no truncated or overlong sequence, no encoded surrogate,
// nothing past U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The text as well-formed UTF-8: every byte sequence that is not valid
// becomes U+FFFD, one for each run of broken bytes.
std::string toValidUtf8(std::string_view text);

// The functions below read valid UTF-8. On other bytes they stay within the
// text and return without harm, but what they count is then not characters.

// Number of code points.
std::size_t codePointCount(std::string_view utf8);

// Length in bytes of the first `count` code points (all of them when the
// text holds fewer).
std::size_t bytesOfCodePoints(std::string_view utf8, std::size_t count);

// Where the code point after the one starting at `at` starts; the text's
// size at or past its end.
std::size_t nextBoundary(std::string_view utf8, std::size_t at);

// Where the code point before `at` starts; 0 at the start.
std::size_t previousBoundary(std::string_view utf8, std::size_t at);

// The nearest code point start at or before `at`; the text's size past its end.
std::size_t boundaryAtOrBefore(std::string_view utf8, std::size_t at);

// The code point that starts at `at`; U+FFFD when no valid sequence does.
char32_t codePointAt(std::string_view utf8, std::size_t at);

// True when the text holds a control character: C0 (U+0000 to U+001F), DEL
// or C1 (U+0080 to U+009F), which could carry terminal escapes into the
// screens and logs of whoever is shown the text.
bool containsControlCharacter(std::string_view utf8);

}  // namespace velora::text
