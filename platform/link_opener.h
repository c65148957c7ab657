#pragma once

#include <string>

namespace velora::platform {

// Opens an address outside the game (the store page) in the desktop's handler.
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    virtual void open(const std::string& url) = 0;
};

}  // namespace velora::platform
