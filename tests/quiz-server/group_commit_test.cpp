#include "quiz-server/storage/sqlite/group_commit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velora::quiz_server {
namespace {

// Writes from many threads at once, one of which fails half way: the others
// are all committed, the failed one leaves no row and gets its own error.
TEST(GroupCommit, AFailedWriteLeavesTheOthersOfItsTransaction) {
    // Declared first so that it outlives the databases opened inside it.
    velora::testing::TempDir temp;
    Database writer(temp.path() / "t.db");
    writer.exec("PRAGMA journal_mode = WAL; CREATE TABLE t(n INTEGER PRIMARY KEY)");
    GroupCommit writes(writer);
    constexpr int kWriters = 32;
    constexpr int kFailing = 13;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
        // i is captured by value because the loop moves on while the thread runs.
        threads.emplace_back([&, i] {
            try {
                writes.run([i](Database& db) {
                    auto insert = db.prepare("INSERT INTO t(n) VALUES(?1)");
                    insert->bind(1, std::int64_t{i}).step();
                    if (i == kFailing) {
                        // Thrown after the insert has run, so that row must be undone without
                        // touching the others.
                        throw std::runtime_error("refused");
                    }
                });
            } catch (const std::runtime_error& e) {
                // The error has to come back out of run on the thread whose write failed.
                EXPECT_STREQ(e.what(), "refused");
                ++failures;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 1);
    Database reader(temp.path() / "t.db");
    // The sum adds 1 for each row equal to 13, so the expected result is 31 rows and a sum of 0.
    auto count = reader.prepare("SELECT COUNT(*), SUM(n = ?1) FROM t");
    count->bind(1, std::int64_t{kFailing});
    ASSERT_TRUE(count->step());
    EXPECT_EQ(count->integer(0), kWriters - 1);
    EXPECT_EQ(count->integer(1), 0);
}

}  // namespace
}  // namespace velora::quiz_server
