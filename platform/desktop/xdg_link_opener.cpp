#include "platform/desktop/xdg_link_opener.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/log.h"

extern char** environ;

namespace velora::platform::desktop {
namespace {

// How often the reaper looks for exited programs while some run. waitpid
// with WNOHANG keeps it from blocking, so the destructor never waits on a
// program that does not exit.
constexpr auto kReapInterval = std::chrono::milliseconds(50);

}  // namespace

XdgLinkOpener::XdgLinkOpener(Log& log, std::string program)
    : log_(log), program_(std::move(program)), reaper_([this] { reap(); }) {}

XdgLinkOpener::~XdgLinkOpener() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    reaper_.join();
}

void XdgLinkOpener::open(const std::string& url) {
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log_.line("Cannot open a link: " + program_ + " did not start (" + std::strerror(error) +
                  ")");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        children_.push_back(pid);
    }
    wake_.notify_all();
}

std::size_t XdgLinkOpener::running() const {
    std::lock_guard lock(mutex_);
    return children_.size();
}

void XdgLinkOpener::reap() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (children_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !children_.empty(); });
            continue;
        }
        std::erase_if(children_, [](pid_t pid) {
            int status = 0;
            const pid_t result = waitpid(pid, &status, WNOHANG);
            // ECHILD: someone else reaped it; nothing is left to wait for.
            return result == pid || (result < 0 && errno == ECHILD);
        });
        wake_.wait_for(lock, kReapInterval, [this] { return stopping_; });
    }
}

}  // namespace velora::platform::desktop
