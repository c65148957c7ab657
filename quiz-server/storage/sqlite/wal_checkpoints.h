#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "quiz-server/storage/sqlite/sqlite_db.h"

namespace velora::quiz_server {

// Checkpoints of a SQLite file's write-ahead log, kept out of its commits.
// SQLite's own runs inside the commit that takes the log past 1,000 frames:
// it copies them all into the file and syncs it, while every write queued
// behind that commit waits, so one commit in a few hundred takes many times
// as long as the rest. Here a thread of its own copies the log into the file
// beside the commits, on a connection of its own, once the log is past
// kCopyAt frames. The log starts again from its beginning only once all of
// it has been copied, which a copy running beside new commits seldom sees,
// so past kRestartAt frames the commit thread copies what is left itself:
// a few frames and one sync, after the writers of its last transaction were
// told.
class WalCheckpoints {
  public:
    // SQLite's own threshold.
    static constexpr int kCopyAt = 1000;
    static constexpr int kRestartAt = 4 * kCopyAt;

    // `copier` is the connection the thread copies on; without one, only
    // the commit thread checkpoints.
    explicit WalCheckpoints(std::unique_ptr<Database> copier);
    ~WalCheckpoints();
    WalCheckpoints(const WalCheckpoints&) = delete;
    WalCheckpoints& operator=(const WalCheckpoints&) = delete;

    // On the commit thread, after each transaction of `writer`, which has
    // taken over the checkpoints (Database::takeOverCheckpoints).
    void afterCommit(Database& writer);
    // Returns once the thread has made every copy asked of it so far.
    void waitForCopies();
    // Copies the thread has made.
    std::uint64_t copies() const;

  private:
    void copyLoop();

    std::unique_ptr<Database> copier_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable copied_;
    bool asked_ = false;
    bool copying_ = false;
    bool stopping_ = false;
    std::uint64_t copies_ = 0;
    std::thread thread_;
};

}  // namespace velora::quiz_server
