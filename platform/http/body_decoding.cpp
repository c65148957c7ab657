/*
 * Turns the bytes of an HTTP reply into well-formed UTF-8, picking the source charset from the
 * Content-Type value. decodeBody gets the name from charsetOf and reads the body as UTF-8 when the
 * name is empty or UTF-8's own. Another name must pass plainCharsetName before a Converter opens
 * iconv with it; if either step refuses, the body is read as UTF-8 and flagged. Nothing is kept
 * between calls, as each conversion opens and closes its own descriptor.
 */
#include "platform/http/body_decoding.h"

#include <iconv.h>

#include <cerrno>

#include "text/ascii.h"
#include "text/utf8.h"

namespace velora::platform {
namespace {

// iconv reads suffixes such as "//IGNORE" and lists in a name; a charset name
// from a reply is only ever looked up as a plain name.
bool plainCharsetName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // "windows-1254" passes; "latin1//IGNORE" is refused at its first slash.
        if (!letterOrDigit && c != '-' && c != '_' && c != '.' && c != ':' && c != '+') {
            return false;
        }
    }
    return true;
}

class Converter {
  public:
    explicit Converter(const std::string& charset) : cd_(iconv_open("UTF-8", charset.c_str())) {}
    ~Converter() {
        // A failed iconv_open leaves the value -1, which must not be closed.
        if (ok()) {
            iconv_close(cd_);
        }
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Call only when ok(). Each step moves `in` and `inLeft` past what it consumed, so after
    // E2BIG, a full buffer, the loop simply goes on from there.
    std::string convert(std::string_view body) {
        std::string out;
        // iconv takes a non-const input pointer but does not write through it.
        char* in = const_cast<char*>(body.data());
        std::size_t inLeft = body.size();
        while (inLeft > 0) {
            const int error = step(&in, &inLeft, out);
            if (error == 0 || error == E2BIG) {
                continue;
            }
            out += text::kReplacementCharacter;
            if (error != EILSEQ) {
                // EINVAL: the body ends inside a sequence.
                return out;
            }
            // iconv stops at the start of the invalid sequence; stepping over one byte lets it try
            // again from the next and keeps the loop from standing still.
            ++in;
            --inLeft;
        }
        // Without input iconv writes what ends the shift state of stateful charsets.
        while (step(nullptr, nullptr, out) == E2BIG) {
        }
        return out;
    }

  private:
    // One call of iconv into a buffer appended to `out`; 0 or the errno.
    int step(char** in, std::size_t* inLeft, std::string& out) {
        char buffer[4096];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd_, in, inLeft, &outPtr, &outLeft);
        // errno is read before the append, which may allocate and change it.
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        // Even a failed call may have converted something first, so its output is kept.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        return error;
    }

    iconv_t cd_;
};

}  // namespace

bool namesUtf8(std::string_view charset) {
    return text::equalsIgnoringAsciiCase(charset, "utf-8") ||
           text::equalsIgnoringAsciiCase(charset, "utf8");
}

std::string charsetOf(std::string_view contentType) {
    std::size_t semicolon = contentType.find(';');
    while (semicolon != std::string_view::npos) {
        std::string_view rest = contentType.substr(semicolon + 1);
        const std::size_t next = rest.find(';');
        std::string_view parameter = text::trimBlanks(rest.substr(0, next));
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            text::equalsIgnoringAsciiCase(text::trimBlanks(parameter.substr(0, equals)),
                                          "charset")) {
            std::string_view value = text::trimBlanks(parameter.substr(equals + 1));
            // A lone quote is both front and back, hence the size check.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return std::string(value);
        }
        // `next` counts from `rest`: in "text/html; a=b; charset=x" the first semicolon is at 9
        // and `next` is 4, giving 9 + 1 + 4 = 14.
        semicolon = next == std::string_view::npos ? next : semicolon + 1 + next;
    }
    return {};
}

DecodedBody decodeBody(std::string_view contentType, std::string body) {
    DecodedBody decoded;
    decoded.charset = charsetOf(contentType);
    if (decoded.charset.empty() || namesUtf8(decoded.charset)) {
        decoded.text = text::isValidUtf8(body) ? std::move(body) : text::toValidUtf8(body);
        return decoded;
    }
    if (plainCharsetName(decoded.charset)) {
        Converter converter(decoded.charset);
        if (converter.ok()) {
            decoded.text = text::toValidUtf8(converter.convert(body));
            return decoded;
        }
    }
    // Reached when the name is not plain or iconv does not know it; `charset` keeps the name for
    // the caller's log.
    decoded.unknownCharset = true;
    decoded.text = text::toValidUtf8(body);
    return decoded;
}

}  // namespace velora::platform
