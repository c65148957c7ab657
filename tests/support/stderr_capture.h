#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_dir.h"
#include "text/file_text.h"

namespace velora::testing {

// This process's standard error goes to a file while the object lives, or
// until text() reads back what was written to it.
class StderrCapture {
  public:
    StderrCapture() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        if (std::FILE* file = std::fopen(path_.c_str(), "w")) {
            dup2(fileno(file), STDERR_FILENO);
            std::fclose(file);
        }
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text() {
        restore();
        return text::readFileText(path_).value_or("");
    }

  private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    TempDir folder_{"velora-stderr"};
    std::string path_ = (folder_.path() / "stderr").string();
    int saved_;
};

}  // namespace velora::testing
