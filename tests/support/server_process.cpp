/*
 * Starts a program as a child whose output goes to files, so a test can read what it wrote, send
 * it signals and collect its exit status. pid_ carries the state: above 0 while there is a child
 * to signal and reap, -1 after a failed spawn or a finished wait(). A separate helper waits for a
 * port number to turn up in a file.
 */
#include "tests/support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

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
    // The pointers lead into the strings of argv, so argv must not change from here until the
    // spawn.
    std::vector<char*> raw;
    for (auto& arg : argv) {
        raw.push_back(arg.data());
    }
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (input) {
        posix_spawn_file_actions_addopen(&actions, 0, input->c_str(), O_RDONLY, 0);
    }
    const int rc = posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
    }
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

// An exit gives its code, a death by signal the negated number: SIGKILL gives -9.
int ChildProcess::wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Keeps signal() and the destructor off a pid that the system may hand out again.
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

// Tries 1000 times, 10 ms apart, so it gives up with -1 after about 10 s.
int waitForPortFile(const std::filesystem::path& portFile) {
    for (int i = 0; i < 1000; ++i) {
        const std::string text = fileContents(portFile);
        if (!text.empty()) {
            return std::stoi(text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

}  // namespace velora::testing
