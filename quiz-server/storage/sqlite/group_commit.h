#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "quiz-server/metrics/histogram.h"
#include "quiz-server/storage/sqlite/sqlite_db.h"

namespace velora::quiz_server {

// Writes of many threads on one SQLite connection, several to a transaction.
// A thread of its own owns the connection: it takes every write queued, runs
// them in one transaction with one sync, and while that sync runs the writes
// that come in queue up for the next. A write is done only once its
// transaction is durable.
class GroupCommit {
  public:
    using Write = std::function<void(Database&)>;
    // Told the outcome of one write: null once it is durable, or its error.
    using Done = std::function<void(std::exception_ptr)>;

    // `writer` is used by the commit thread only from here on. `forget` is
    // called on that thread whenever what the writes read before may no
    // longer hold: as each transaction begins (another process may have
    // committed since), and after a write is rolled back.
    explicit GroupCommit(Database& writer, std::function<void()> forget = {});
    // The writes still queued are committed first.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Runs `write` in a transaction shared with the writes queued beside it;
    // returns once that transaction is committed and synced. A write that
    // throws is rolled back on its own and its exception rethrown here; a
    // failed commit fails every write of the transaction.
    void run(const Write& write);

    // The same without waiting: `done` is called on the commit thread, once
    // the outcome is known, and must not block. The writes of a transaction
    // are told in the order they were queued.
    void submit(Write write, Done done);

    // How many writes each transaction took, and how long its commit (the
    // sync) took in seconds.
    const Histogram& batchSizes() const { return batchSizes_; }
    const Histogram& syncSeconds() const { return syncSeconds_; }

  private:
    struct Queued {
        Write write;
        Done done;
        std::exception_ptr error;
    };

    void commitLoop();
    // One transaction over `batch`.
    void commit(std::vector<Queued>& batch);

    // A transaction this large is committed and the rest wait for the next.
    static constexpr std::size_t kMaxBatch = 512;

    Database& writer_;
    const std::function<void()> forget_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Queued> queue_;
    bool stopping_ = false;
    Histogram batchSizes_;
    Histogram syncSeconds_;
    std::thread committer_;
};

}  // namespace velora::quiz_server
