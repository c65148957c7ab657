#pragma once

#include <string_view>

namespace velora::quiz_server {

// Decides whether a client address may make one more request of a kind.
class RequestLimiter {
  public:
    virtual ~RequestLimiter() = default;
    virtual bool allow(std::string_view address) = 0;
    // True when allow() may wait on something outside this process.
    virtual bool waits() const { return false; }
};

}  // namespace velora::quiz_server
