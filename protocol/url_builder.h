#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velora::protocol {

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

}  // namespace velora::protocol
