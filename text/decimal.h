#pragma once

#include <optional>
#include <string_view>

namespace velora::text {

// A whole text read as one finite decimal number ("2", "-0.5", "1e3"), the
// way std::from_chars reads it: no leading blank or plus sign, nothing
// after it. Empty when the text is anything else (inf and nan included) or
// the value does not fit.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace velora::text
