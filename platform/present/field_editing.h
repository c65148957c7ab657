#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velora::platform::present {

// The text of an input field being edited and where its caret is: a byte
// offset into the text that always sits between two characters.
struct FieldText {
    std::string text;
    std::size_t caret = 0;

    friend bool operator==(const FieldText&, const FieldText&) = default;
};

enum class FieldKey { Backspace, Delete, Left, Right, Home, End };

// The caret moved onto the nearest character boundary at or before it, and
// no further than the end of the text.
std::size_t clampCaret(std::string_view text, std::size_t caret);

// Typed or pasted text inserted at the caret, which moves past it. Invalid
// UTF-8 becomes U+FFFD; line breaks and tabs become one space each (a CR LF
// pair counts once) and other control characters are dropped. With a
// maxLength above 0, only as many characters go in as keep the text within
// that many; a text already longer keeps its length.
FieldText typeInto(FieldText field, std::string_view typed, std::size_t maxLength);

// An editing key: Backspace and Delete remove one whole character (one code
// point, however many bytes it takes) before or after the caret.
FieldText pressKey(FieldText field, FieldKey key);

}  // namespace velora::platform::present
