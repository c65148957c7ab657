#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/server_settings.h"

namespace velora::server {

// The endpoint part that follows the server base URL, for each request.
inline constexpr std::string_view kAddScorePath = "addscore.php?app=velora&";
inline constexpr std::string_view kDisplayPath = "display.php?app=velora";
inline constexpr std::string_view kOnerPath = "oner.php?app=velora&";
inline constexpr std::string_view kKontrolGetirPath = "kontrol.php?app=velora&action=getir&devid=";
inline constexpr std::string_view kKontrolGoturPath = "kontrol.php?app=velora&action=gotur&";

std::string endpoint(const ServerSettings& settings, std::string_view path);

// Query escaping of a typed text: UTF-8 (invalid sequences as U+FFFD), blank
// as "+", letters, digits and ()*-._~ unchanged, every other byte as %xx in
// lowercase hexadecimal.
std::string queryEscape(std::string_view text);

// Lowercase hexadecimal MD5 of the text's UTF-8 bytes.
std::string md5Signature(std::string_view text);

// Appends parameters to an endpoint prefix, each written as key=value and
// separated by "&". The first key follows the prefix directly, because every
// prefix that takes parameters already ends in "&" (or in "devid=", after
// which only a value follows).
class UrlBuilder {
  public:
    explicit UrlBuilder(std::string prefix) : url_(std::move(prefix)) {}

    // A text the player typed: escaped.
    UrlBuilder& text(std::string_view key, std::string_view typed);
    // An integer: its decimal digits, "-" first when negative.
    UrlBuilder& integer(std::string_view key, std::int64_t value);
    // A fixed word of the game, or a signature: unchanged.
    UrlBuilder& word(std::string_view key, std::string_view value);
    // A bare integer right after a prefix that ends in "key=".
    UrlBuilder& bareInteger(std::int64_t value);

    const std::string& url() const { return url_; }

  private:
    void separate(std::string_view key);

    std::string url_;
    bool first_ = true;
};

}  // namespace velora::server
