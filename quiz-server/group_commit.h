#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "quiz-server/sqlite_db.h"

namespace velora::quiz_server {

// Writes of many threads on one SQLite connection, several to a transaction:
// while one transaction is being committed and synced, the writes that come
// in wait, and the next thread to find no commit under way runs them all in
// one transaction with one sync. Each write returns only once its
// transaction is durable.
class GroupCommit {
  public:
    using Write = std::function<void(Database&)>;

    explicit GroupCommit(Database& writer) : writer_(writer) {}

    // Runs `write` in a transaction shared with the writes waiting beside it;
    // returns once that transaction is committed and synced. A write that
    // throws is rolled back on its own and its exception rethrown here; a
    // failed commit fails every write of the transaction.
    void run(const Write& write);

  private:
    struct Pending {
        explicit Pending(const Write& write) : write(&write) {}

        const Write* write;
        std::exception_ptr error;
        bool done = false;
        // Each waiter is woken on its own: when its write is durable, or when
        // it is first in the queue and the commit before it has ended.
        std::condition_variable wake;
    };

    // One transaction over `batch`, on the calling thread, without the lock.
    void commit(const std::vector<Pending*>& batch);

    // A transaction this large is committed and the rest wait for the next.
    static constexpr std::size_t kMaxBatch = 512;

    Database& writer_;
    std::mutex mutex_;
    std::vector<Pending*> queue_;
    bool committing_ = false;
};

}  // namespace velora::quiz_server
