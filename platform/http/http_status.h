#pragma once

#include <string>
#include <string_view>

namespace velora::platform {

// The standard reason phrase of an HTTP status ("Not Found" for 404), or the
// empty text for a status that has none registered.
std::string_view standardReasonPhrase(long status);

// The reason phrase of a status line as the server wrote it ("Not Found" in
// "HTTP/1.1 404 Not Found\r\n"), without the line end. Empty when the line
// carries none, which is always so over HTTP/2.
std::string reasonFromStatusLine(std::string_view statusLine);

// The error text of a reply: empty below 400, otherwise the status digits, a
// blank and the reason phrase, taken from the status line when it has one and
// from the standard table when not. A status with no phrase anywhere gives
// its digits alone.
std::string statusErrorText(long status, std::string_view statusLine);

}  // namespace velora::platform
