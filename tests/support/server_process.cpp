#include "tests/support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace velora::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& outputDir, const std::string& name,
                           const std::optional<std::filesystem::path>& input)
    : stdout_(outputDir / (name + ".stdout.txt")), stderr_(outputDir / (name + ".stderr.txt")) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& arg : argv) {
        raw.push_back(arg.data());
    }
    raw.push_back(nullptr);
    const std::string inputPath = input ? input->string() : std::string();
    const pid_t parent = ::getpid();
    // Forked by hand, not spawned, for the parent-death signal: a test that
    // aborts (a sanitizer's report, ctest's timeout) runs no destructor, and
    // its server must not outlive it. Only async-signal-safe calls follow.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
            ::_exit(127);
        }
        const auto redirect = [](const char* path, int fd, int flags) {
            const int opened = ::open(path, flags | O_CLOEXEC, 0600);
            return opened >= 0 && ::dup2(opened, fd) == fd;
        };
        if (!redirect(stdout_.c_str(), 1, O_WRONLY | O_CREAT | O_TRUNC) ||
            !redirect(stderr_.c_str(), 2, O_WRONLY | O_CREAT | O_TRUNC) ||
            (!inputPath.empty() && !redirect(inputPath.c_str(), 0, O_RDONLY))) {
            ::_exit(127);
        }
        ::execve(raw[0], raw.data(), environ);
        ::_exit(127);
    }
    pid_ = pid > 0 ? pid : -1;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

void ChildProcess::signal(int sig) {
    if (pid_ > 0) {
        ::kill(pid_, sig);
    }
}

int ChildProcess::wait() {
    // Without a child, waitpid(-1) would take whichever other child ends.
    if (pid_ <= 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::string ChildProcess::out() const {
    return fileContents(stdout_);
}

std::string ChildProcess::err() const {
    return fileContents(stderr_);
}

// A file that can't be opened reads as empty, which waitForPortFile() relies on.
std::string fileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int waitForPortFile(const std::filesystem::path& portFile) {
    for (int i = 0; i < 6000; ++i) {
        const std::string text = fileContents(portFile);
        if (!text.empty()) {
            return std::stoi(text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

}  // namespace velora::testing
