/*
 * Builds a request URL by appending to the prefix, so parameters stand in the order of the calls.
 * Keyed calls share one step that writes the key, and an ampersand before it unless nothing has
 * been appended yet.
 */
#include "protocol/url_builder.h"

#include "protocol/query_escape.h"

namespace velora::protocol {

void UrlBuilder::separate(std::string_view key) {
    if (!first_) {
        url_ += '&';
    }
    first_ = false;
    url_ += key;
    url_ += '=';
}

UrlBuilder& UrlBuilder::text(std::string_view key, std::string_view typed) {
    separate(key);
    url_ += queryEscape(typed);
    return *this;
}

UrlBuilder& UrlBuilder::integer(std::string_view key, std::int64_t value) {
    separate(key);
    url_ += std::to_string(value);
    return *this;
}

UrlBuilder& UrlBuilder::word(std::string_view key, std::string_view value) {
    separate(key);
    url_ += value;
    return *this;
}

UrlBuilder& UrlBuilder::bareInteger(std::int64_t value) {
    // Makes a keyed parameter added after the bare value start with an ampersand.
    first_ = false;
    url_ += std::to_string(value);
    return *this;
}

}  // namespace velora::protocol
