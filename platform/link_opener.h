#pragma once

#include <string>

#include "platform/log.h"

namespace velora::platform {

// Opens an address outside the game (the store page) in the desktop's handler.
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// Writes the address to the log instead, for runs without a desktop.
class LoggedLinkOpener final : public LinkOpener {
  public:
    explicit LoggedLinkOpener(Log& log) : log_(log) {}
    void open(const std::string& url) override { log_.info("links", "Open link: " + url); }

  private:
    Log& log_;
};

}  // namespace velora::platform
