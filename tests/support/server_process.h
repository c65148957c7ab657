#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velora::testing {

// A program run as a child process, its output in files of `outputDir`
// (named after `name`, so several can share one folder). Standard input is
// `input` when given, else whatever the test has. The child is killed when
// the thread that started it ends, so also when the test's process ends,
// however it ends.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& outputDir, const std::string& name = "child",
                 const std::optional<std::filesystem::path>& input = std::nullopt);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int sig);

    // The exit code, or minus the signal that ended the process; -1 when
    // there is no child to wait for.
    int wait();

    std::string out() const;
    std::string err() const;

  private:
    std::filesystem::path stdout_;
    std::filesystem::path stderr_;
    pid_t pid_ = -1;
};

// The whole file, or empty when it cannot be read.
std::string fileContents(const std::filesystem::path& file);

// The port a server wrote to `portFile` once listening, or -1 after a
// minute without one (a hang guard, not a timing: a sanitizer build's start
// on a loaded machine takes seconds).
int waitForPortFile(const std::filesystem::path& portFile);

}  // namespace velora::testing
