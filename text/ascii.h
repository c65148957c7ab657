#pragma once

#include <string_view>

namespace velora::text {

// Whether the two are equal with ASCII letters compared regardless of case,
// as the names and words of HTTP headers are.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Without the blanks and tabs at either end, as around a header's parts.
std::string_view trimBlanks(std::string_view text);

}  // namespace velora::text
