#include "platform/desktop/xdg_link_opener.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // The program's own messages (one per browser it tries) stay off the
    // terminal: its exit status becomes one log line instead.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program_.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (error != 0) {
        log_.warning("links", "Cannot open a link: " + program_ + " did not start (" +
                                  std::strerror(error) + ")");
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
        std::erase_if(children_, [this](pid_t pid) {
            int status = 0;
            const pid_t result = waitpid(pid, &status, WNOHANG);
            if (result == pid) {
                reportExit(status);
            }
            // ECHILD: someone else reaped it; nothing is left to wait for.
            return result == pid || (result < 0 && errno == ECHILD);
        });
        wake_.wait_for(lock, kReapInterval, [this] { return stopping_; });
    }
}

void XdgLinkOpener::reportExit(int status) const {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return;
    }
    std::string why;
    if (WIFEXITED(status)) {
        // xdg-open's own code for "no program found to open it".
        why = WEXITSTATUS(status) == 3
                  ? "found no browser"
                  : "failed with status " + std::to_string(WEXITSTATUS(status));
    } else {
        why = "was stopped by signal " + std::to_string(WTERMSIG(status));
    }
    log_.warning("links", "Cannot open a link: " + program_ + " " + why);
}

}  // namespace velora::platform::desktop
