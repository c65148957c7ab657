#include "quiz-server/storage/sqlite/wal_checkpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "quiz-server/storage/sqlite/group_commit.h"
#include "tests/support/temp_dir.h"

namespace velora::quiz_server {
namespace {

enum class Copies { None, CommitThread, AndTheirOwnThread };

// The log's frames after each of many commits, with the checkpoints left to
// nobody, to the commit thread, or to a thread of their own as well (waited
// for after each write, so that what the commit thread finds is the same
// from run to run).
TEST(WalCheckpoints, KeepTheLogShortOutsideTheCommits) {
    struct Case {
        const char* what;
        Copies copies;
    };
    const Case cases[] = {
        {"nobody", Copies::None},
        {"the commit thread", Copies::CommitThread},
        {"a thread of their own", Copies::AndTheirOwnThread},
    };
    for (const Case& c : cases) {
        velora::testing::TempDir temp;
        const auto file = temp.path() / "t.db";
        Database writer(file);
        writer.exec(
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
            "CREATE TABLE t(n INTEGER PRIMARY KEY, pad TEXT)");
        writer.takeOverCheckpoints();
        std::unique_ptr<WalCheckpoints> checkpoints;
        if (c.copies != Copies::None) {
            checkpoints = std::make_unique<WalCheckpoints>(
                c.copies == Copies::AndTheirOwnThread ? std::make_unique<Database>(file) : nullptr);
        }
        GroupCommit writes(writer, {}, [&] {
            if (checkpoints) {
                checkpoints->afterCommit(writer);
            }
        });
        constexpr int kCommits = 2000;
        constexpr int kRows = 10;
        std::vector<int> frames;
        for (int i = 0; i < kCommits; ++i) {
            writes.run([i](Database& db) {
                for (int row = 0; row < kRows; ++row) {
                    auto insert = db.prepare("INSERT INTO t(n, pad) VALUES(?1, ?2)");
                    insert->bind(1, std::int64_t{i * kRows + row})
                        .bind(2, std::string(1000, 'a' + row))
                        .step();
                }
            });
            if (c.copies == Copies::AndTheirOwnThread) {
                checkpoints->waitForCopies();
            }
            frames.push_back(writer.walFrames());
        }
        int longestCommit = frames.front();
        int written = frames.front();
        bool restarted = false;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const int added = frames[i] < frames[i - 1] ? frames[i] : frames[i] - frames[i - 1];
            longestCommit = std::max(longestCommit, added);
            written += added;
            restarted = restarted || frames[i] < frames[i - 1];
        }
        const int longest = *std::max_element(frames.begin(), frames.end());
        ASSERT_GT(written, 2 * WalCheckpoints::kRestartAt)
            << c.what << ": the writes must be long enough to need a restart";
        if (c.copies == Copies::None) {
            EXPECT_FALSE(restarted) << "no commit checkpoints on its own";
        } else {
            EXPECT_TRUE(restarted) << c.what;
            EXPECT_LE(longest, WalCheckpoints::kRestartAt + longestCommit) << c.what;
        }
        if (c.copies == Copies::AndTheirOwnThread) {
            EXPECT_GT(checkpoints->copies(), 0u);
        }
        Database reader(file);
        auto count = reader.prepare("SELECT COUNT(*) FROM t");
        ASSERT_TRUE(count->step());
        EXPECT_EQ(count->integer(0), kCommits * kRows) << c.what;
    }
}

}  // namespace
}  // namespace velora::quiz_server
