#include "platform/http/body_decoding.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

#include "text/ascii.h"
#include "text/utf8.h"

namespace velora::platform {
namespace {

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

DecodedBody decodeBody(std::string_view contentType, std::string body, Decoder decode) {
    DecodedBody decoded;
    decoded.charset = charsetOf(contentType);
    const Encoding* encoding =
        decoded.charset.empty() ? nullptr : encodingForLabel(decoded.charset);
    if (encoding != nullptr && isReplacement(*encoding)) {
        decoded.text = body.empty() ? "" : std::string(text::kReplacementCharacter);
        return decoded;
    }
    if (encoding != nullptr && isUserDefined(*encoding)) {
        for (const char c : body) {
            const unsigned codePoint = 0xF700u + static_cast<unsigned char>(c);
            if (static_cast<unsigned char>(c) < 0x80) {
                decoded.text.push_back(c);
            } else {
                decoded.text.push_back('\xEF');
                decoded.text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
                decoded.text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
            }
        }
        return decoded;
    }
    if (encoding != nullptr && !isUtf8(*encoding)) {
        if (std::optional<std::string> converted = decode(*encoding, body)) {
            decoded.text = text::toValidUtf8(*converted);
            return decoded;
        }
    }
    decoded.unknownCharset =
        !decoded.charset.empty() && (encoding == nullptr || !isUtf8(*encoding));
    decoded.text = text::isValidUtf8(body) ? std::move(body) : text::toValidUtf8(body);
    return decoded;
}

DecodedBody decodeBody(std::string_view contentType, std::string body) {
    return decodeBody(
        contentType, std::move(body), [](const Encoding& encoding, const std::string& bytes) {
            Converter converter(std::string(encoding.iconvName));
            return converter.ok() ? std::optional(converter.convert(bytes)) : std::nullopt;
        });
}

}  // namespace velora::platform
