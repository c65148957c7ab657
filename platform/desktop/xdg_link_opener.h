#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "platform/link_opener.h"

namespace velora::platform {
class Log;
}

namespace velora::platform::desktop {

// Opens links with the desktop's handler (`xdg-open URL`). The program gets
// the address as one argument of its own, never through a shell, so nothing
// in the address is interpreted. open() returns as soon as the program has
// started; a thread of this opener reaps it when it exits. What the program
// prints goes nowhere; a program that fails (no browser to open the link
// with) is one log line.
class XdgLinkOpener final : public LinkOpener {
  public:
    explicit XdgLinkOpener(Log& log, std::string program = "xdg-open");
    XdgLinkOpener(const XdgLinkOpener&) = delete;
    XdgLinkOpener& operator=(const XdgLinkOpener&) = delete;
    // Stops reaping; a program still running is left to the system.
    ~XdgLinkOpener() override;

    // A program that cannot be started is reported in the log.
    void open(const std::string& url) override;

    // Started programs not yet reaped.
    std::size_t running() const;

  private:
    void reap();
    void reportExit(int status) const;

    Log& log_;
    const std::string program_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<pid_t> children_;
    bool stopping_ = false;
    std::thread reaper_;
};

}  // namespace velora::platform::desktop
