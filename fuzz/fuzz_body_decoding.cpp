// Reply body decoding: whatever the Content-Type and the bytes, the text is
// well-formed UTF-8; without a charset, with UTF-8 or with a charset that
// cannot be read it is the body's own UTF-8 repair; and a single-byte
// Turkish charset gives one character for every byte. The input's first line
// is the Content-Type, the rest the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/http/body_decoding.h"
#include "text/utf8.h"

namespace {

std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velora::fuzz::check;
    using velora::text::toValidUtf8;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view contentType = input.substr(0, lineEnd);
    const std::string_view body =
        lineEnd == std::string_view::npos ? std::string_view{} : input.substr(lineEnd + 1);

    const auto decoded = velora::platform::decodeBody(contentType, std::string(body));
    check(toValidUtf8(decoded.text) == decoded.text, "the decoded text is well-formed UTF-8");
    check(decoded.charset == velora::platform::charsetOf(contentType),
          "the decoded body names the header's charset");
    const std::string charset = lowercase(decoded.charset);
    if (charset.empty() || charset == "utf-8" || charset == "utf8" || decoded.unknownCharset) {
        check(decoded.text == toValidUtf8(body), "a body read as UTF-8 is its UTF-8 repair");
    }
    if (charset == "windows-1254" || charset == "iso-8859-9") {
        check(velora::text::codePointCount(decoded.text) == body.size(),
              "a single-byte charset gives one character a byte");
    }
    return 0;
}
