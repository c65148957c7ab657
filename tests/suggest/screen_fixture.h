#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/suggest/program_run.h"
#include "tests/support/quiz_server_double.h"

namespace velora::suggest::testing {

using velora::testing::QuizServerDouble;
using velora::testing::Reply;
using velora::testing::Script;
using velora::testing::SeenRequest;

// A device (a settings file in a temporary folder) and a quiz server on
// loopback; each start() is a new run of the program that opens screen 4.
class ScreenFourTest : public ::testing::Test {
  protected:
    std::filesystem::path settingsFile() const { return dir.path() / "store"; }

    ProgramRun& start(std::uint64_t seed = 42) {
        run_.reset();
        run_ = std::make_unique<ProgramRun>(settingsFile(), server.baseUrl(), seed);
        run_->openScreen();
        return *run_;
    }
    ProgramRun& game() { return *run_; }

    std::int32_t storedDevId() const {
        platform::Log quiet;
        quiet.setStderr(false);
        return platform::FileSettingsStore(settingsFile(), quiet).getInt("DevID");
    }

    TempDir dir;
    QuizServerDouble server{kSecretKey};

  private:
    std::unique_ptr<ProgramRun> run_;
};

}  // namespace velora::suggest::testing
