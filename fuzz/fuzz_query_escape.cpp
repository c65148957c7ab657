// Query escaping of typed text: the escaped form is plain ASCII made of the
// bytes a query may carry unescaped, every escape is needed, and decoding it
// gives back the text as the server will store it (its UTF-8 repair).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "protocol/query_escape.h"
#include "protocol/signature.h"
#include "text/utf8.h"

namespace {

using velora::fuzz::check;

// Tells which bytes may stand for themselves in a query. Space, '+' and '%' are not among them, so
// a space travels as '+' and a literal plus has to arrive as %2b. Bytes from 0x80 up fail too, so
// every byte of a multibyte character must be escaped.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' ||
           c == ')' || c == '*' || c == '-' || c == '.' || c == '_' || c == '~';
}

// Uppercase digits give -1 like any other stray byte, so %2b is accepted and %2B is not.
int lowerHexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Decodes what queryEscape wrote, checking its form on the way.
std::string decodeEscaped(std::string_view escaped) {
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const auto c = static_cast<unsigned char>(escaped[i]);
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Has to come before the two reads below: "%2b" passes with 0 + 2 < 3, while a cut-off
            // "%2" stops here.
            check(i + 2 < escaped.size(), "an escape has two hex digits");
            const int hi = lowerHexValue(escaped[i + 1]);
            const int lo = lowerHexValue(escaped[i + 2]);
            check(hi >= 0 && lo >= 0, "an escape is two lowercase hex digits");
            const auto byte = static_cast<unsigned char>(hi * 16 + lo);
            check(byte != ' ' && !isUnreserved(byte), "only bytes that need it are escaped");
            out += static_cast<char>(byte);
            // Steps over both digits; the loop's own increment then leaves the '%' behind.
            i += 2;
        } else {
            check(isUnreserved(c), "an unescaped byte is a letter, a digit or ()*-._~");
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velora;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = text::toValidUtf8(input);
    check(text::toValidUtf8(utf8) == utf8, "repaired text is valid UTF-8 and stays as it is");
    const std::size_t count = text::codePointCount(utf8);
    for (const std::size_t k : {std::size_t{0}, count / 2, count}) {
        const std::size_t bytes = text::bytesOfCodePoints(utf8, k);
        check(bytes <= utf8.size(), "a code point prefix lies within the text");
        // A byte of the form 10xxxxxx continues a character, so a prefix stopping just before one
        // would split it: for the bytes c5 9f a length of 1 is refused.
        check(bytes == utf8.size() || (static_cast<unsigned char>(utf8[bytes]) & 0xC0) != 0x80,
              "a code point prefix ends on a code point boundary");
        check(text::codePointCount(std::string_view(utf8).substr(0, bytes)) == k,
              "a prefix of k code points holds k code points");
    }

    // Takes the raw input, not utf8, so the comparison that follows holds only if queryEscape
    // makes the same repair itself.
    const std::string escaped = protocol::queryEscape(input);
    check(decodeEscaped(escaped) == utf8, "the escaped text decodes to the repaired input");
    check(protocol::md5Signature(input) == protocol::md5Signature(utf8),
          "the signature is taken over the repaired text, as sent");
    return 0;
}
