#pragma once

#include <string>
#include <string_view>

namespace velora::quiz_server {

// A strong entity tag of a body: its 64-bit FNV-1a hash, quoted.
std::string etagOf(std::string_view body);

// Whether an If-None-Match value ("*", or tags separated by commas, weak
// ones included) names the tag.
bool namesTag(std::string_view ifNoneMatch, std::string_view etag);

}  // namespace velora::quiz_server
