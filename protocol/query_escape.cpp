/*
 * Converts text to and from the form it takes in a URL query. Typed text is repaired to valid
 * UTF-8 and then escaped byte by byte; the byte version skips the repair. Unescaping exactly
 * reverses the byte version, because a literal plus sign is escaped as "%2b" and so cannot be
 * mistaken for a blank.
 */
#include "protocol/query_escape.h"

#include "text/utf8.h"

namespace velora::protocol {
namespace {

bool passesUnescaped(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '(' || byte == ')' || byte == '*' ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string queryEscape(std::string_view text) {
    return queryEscapeBytes(text::toValidUtf8(text));
}

std::string queryEscapeBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Three characters is the most one byte can become, so the text never has to grow while it is
    // filled.
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out += '+';
        } else if (passesUnescaped(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> queryUnescape(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" fails here, while "%41" passes and gives
            // 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= escaped.size()) {
                return std::nullopt;
            }
            const int hi = hexDigitValue(escaped[i + 1]);
            const int lo = hexDigitValue(escaped[i + 2]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            // The byte may be above 127, so the result need not be valid UTF-8.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace velora::protocol
