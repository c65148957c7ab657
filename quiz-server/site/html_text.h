#pragma once

#include <string>
#include <string_view>

namespace velora::quiz_server {

// Text as HTML shows it, in an element or a quoted attribute: & < > " ' are
// written as references, and bytes that are not UTF-8 become U+FFFD, so a
// player's name can never become markup.
std::string htmlEscape(std::string_view text);

}  // namespace velora::quiz_server
