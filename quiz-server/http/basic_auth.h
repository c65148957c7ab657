#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velora::quiz_server {

// The password of an `Authorization: Basic <base64 of user:password>` value;
// the user name is not looked at. Nothing for any other form.
std::optional<std::string> basicAuthPassword(std::string_view header);

}  // namespace velora::quiz_server
