#pragma once

#include <string>

#include "platform/kept_text.h"

namespace velora::platform::web {

// A kept text in one entry of the browser's local storage, where the
// device store is. When the browser refuses its storage or the entry does
// not fit its quota, nothing is kept.
class BrowserKeptText final : public KeptText {
  public:
    explicit BrowserKeptText(std::string entry) : entry_(std::move(entry)) {}

    std::optional<std::string> read(std::size_t maxBytes) const override;
    void write(const std::string& text) override;

  private:
    std::string entry_;
};

}  // namespace velora::platform::web
