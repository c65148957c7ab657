#include "quiz-server/http/basic_auth.h"

#include <openssl/evp.h>

#include <cctype>
#include <vector>

namespace velora::quiz_server {
namespace {

bool isBase64(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
}

// Standard base64 with its padding; nothing when malformed.
std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!isBase64(text[i])) {
            return std::nullopt;
        }
    }
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int decoded =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (decoded < 0) {
        return std::nullopt;
    }
    // The block decoder counts the padding as bytes.
    return std::string(out.begin(), out.begin() + (decoded - static_cast<int>(padding)));
}

}  // namespace

std::optional<std::string> basicAuthPassword(std::string_view header) {
    constexpr std::string_view kScheme = "basic ";
    if (header.size() <= kScheme.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) {
            return std::nullopt;
        }
    }
    header.remove_prefix(kScheme.size());
    while (!header.empty() && header.front() == ' ') {
        header.remove_prefix(1);
    }
    const auto credentials = decodeBase64(header);
    if (!credentials) {
        return std::nullopt;
    }
    const auto colon = credentials->find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    return credentials->substr(colon + 1);
}

}  // namespace velora::quiz_server
