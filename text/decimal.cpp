#include "text/decimal.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace velora::text {

#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
std::optional<double> parseDecimal(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}
#else
// The browser build's C++ library reads integers with from_chars but not
// floating point. strtod reads the same forms there: its C library has only
// the "C" locale. It also takes what from_chars does not, so those are
// refused first: a leading blank or plus sign, hexadecimal, inf and nan;
// and a value out of range, which from_chars refuses too.
std::optional<double> parseDecimal(std::string_view text) {
    const std::string_view body = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.')) {
        return std::nullopt;
    }
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}
#endif

}  // namespace velora::text
