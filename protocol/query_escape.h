#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velora::protocol {

// Query escaping of a typed text: UTF-8 (invalid sequences as U+FFFD), blank
// as "+", letters, digits and ()*-._~ unchanged, every other byte as %xx in
// lowercase hexadecimal.
std::string queryEscape(std::string_view text);

// The same escaping of the bytes as they are, with no UTF-8 repair first.
std::string queryEscapeBytes(std::string_view bytes);

// A query key or value as it was meant: "+" is a blank and %xx one byte, in
// either case of hex digit; every other byte stands for itself. Nothing when
// a "%" is not followed by two hex digits.
std::optional<std::string> queryUnescape(std::string_view escaped);

// The value of a hex digit in either case; -1 for any other character.
int hexDigitValue(char c);

}  // namespace velora::protocol
