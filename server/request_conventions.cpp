/*
 * Builds the request URLs and the signatures sent with them. A caller joins the base URL and a
 * path with endpoint(), then lets UrlBuilder append parameters, where each keyed one goes through
 * separate() before its value is written. queryEscape and md5Signature both pass the text through
 * toValidUtf8 first, so a signature covers the same bytes that the escaped text stands for.
 */
#include "server/request_conventions.h"

#include "platform/crypto/md5.h"
#include "text/utf8.h"

namespace velora::server {
namespace {

bool passesUnescaped(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '(' || byte == ')' || byte == '*' ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string endpoint(const ServerSettings& settings, std::string_view path) {
    std::string url = settings.baseUrl;
    url += path;
    return url;
}

std::string queryEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string utf8 = text::toValidUtf8(text);
    std::string out;
    // The worst case is three characters for each byte, so the loop never reallocates.
    out.reserve(utf8.size() * 3);
    for (char c : utf8) {
        // A plain char may be signed, and a negative value would index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out += '+';
        } else if (passesUnescaped(byte)) {
            out += c;
        } else {
            // "ç" is the bytes C3 A7 and becomes "%c3%a7".
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string md5Signature(std::string_view text) {
    return platform::md5Hex(text::toValidUtf8(text));
}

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
    // A keyed parameter added after the bare value must start with "&".
    first_ = false;
    url_ += std::to_string(value);
    return *this;
}

}  // namespace velora::server
