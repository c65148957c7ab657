// The device store unreadable, corrupt, on a read-only file system or on a
// full disk: the game runs, the moderation screen draws a device id and keeps
// it for the whole run, the log says what went wrong, and what is on disk is
// never made worse.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/faults/scripted_game.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"
#include "text/file_text.h"

namespace velora::faults {
namespace {

using velora::testing::QuizServerDouble;
using velora::testing::Script;

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    return text::readFileText(path).value_or("");
}

void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The device id a moderation fetch was sent with.
std::string devidOf(const std::string& target) {
    return target.substr(target.rfind("devid=") + 6);
}

// Writes past a few bytes fail with EFBIG, as on a full disk, until the
// object goes.
class FullDisk {
  public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

struct StoreCase {
    const char* name;
    // Makes the fault at the store path; returns what must still be on disk.
    std::function<std::string(const fs::path&)> arrange;
    bool fullDisk;
    std::vector<std::string> logged;
    // Whether the id reaches the disk, so the next start reads it back.
    bool kept;
};

TEST(StoreFaults, TheGameRunsAndTheDeviceIdHoldsForTheRun) {
    const velora::testing::TempDir folder("velora-store-faults");
    const fs::path& dir = folder.path();
    const std::string kUnwritable = "; the value is kept for this run only";
    const StoreCase cases[] = {
        {"a folder where the file should be",
         [](const fs::path& path) {
             fs::create_directories(path / "inside");
             return std::string();
         },
         false,
         {"could not read ", "could not write "},
         false},
        {"corrupt",
         [](const fs::path& path) {
             writeAll(path, std::string("DevID=\x01garbage\0\xff", 17));
             return std::string();
         },
         false,
         {"is damaged; starting empty"},
         true},
        {"read-only file system", nullptr, false, {"could not write "}, false},
        {"full disk",
         [](const fs::path& path) {
             // 1 is no id yet: the game draws one and must write it.
             const std::string old = "# velora store 1\nDevID=1\n";
             writeAll(path, old);
             return old;
         },
         true,
         {"could not write "},
         false},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path =
            c.arrange ? dir / c.name / "store" : fs::path("/proc/velora-read-only/store");
        std::string before;
        if (c.arrange) {
            fs::create_directories(path.parent_path());
            before = c.arrange(path);
        }
        QuizServerDouble server{velora::testing::kTestSecretKey};
        server.setStanding(Script::Fetch, {200, "{}"});
        std::string devid;
        {
            std::optional<FullDisk> full;
            if (c.fullDisk) {
                full.emplace();
            }
            ScriptedGame game(server.baseUrl(), path);
            ASSERT_EQ(game.play("load 4\nwait-requests 30\nback\nexpect-screen 0\n"
                                "load 4\nwait-requests 30\nback\nload 1\nadvance 4\n"
                                "expect-game scount 1"),
                      "");
            const auto targets = server.targets();
            ASSERT_EQ(targets.size(), 2u);
            devid = devidOf(targets[0]);
            EXPECT_EQ(devid.size(), 8u) << targets[0];
            EXPECT_EQ(devidOf(targets[1]), devid) << "the id changed within one run";
            const auto lines = game.logLines();
            for (const std::string& expected : c.logged) {
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                        [&](const std::string& line) {
                                            return line.find(expected) != std::string::npos &&
                                                   line.find(path.string()) != std::string::npos;
                                        }))
                    << "no log line with " << expected;
            }
            if (!c.kept) {
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                    return line.ends_with(kUnwritable);
                }));
            }
        }

        if (c.fullDisk) {
            EXPECT_EQ(readAll(path), before) << "a failed write changed the file";
        }
        if (c.kept) {
            QuizServerDouble again{velora::testing::kTestSecretKey};
            again.setStanding(Script::Fetch, {200, "{}"});
            ScriptedGame next(again.baseUrl(), path);
            ASSERT_EQ(next.play("load 4\nwait-requests 30"), "");
            ASSERT_EQ(again.targets().size(), 1u);
            EXPECT_EQ(devidOf(again.targets()[0]), devid);
            const auto lines = next.logLines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), devid), lines.end())
                << "the next start does not log the id it read";
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace velora::faults
