#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velora::quiz_server {

// The `app` parameter names a data namespace: 1 to 32 of [A-Za-z0-9_-].
bool isValidAppName(std::string_view app);

// A non-negative decimal integer written with at most maxDigits digits.
std::optional<long long> parseDigits(std::string_view text, std::size_t maxDigits);

// A decimal integer that fits in 32 bits, with an optional leading '-'.
std::optional<int> parseInt32(std::string_view text);

}  // namespace velora::quiz_server
