#include "quiz-server/storage/sqlite/group_commit.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

namespace velora::quiz_server {
namespace {

// Up to kMaxBatch writes a transaction.
constexpr double kBatchBounds[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
// A sync takes from a tenth of a millisecond (a fast SSD) to a second.
constexpr double kSyncBounds[] = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                  0.025,  0.05,    0.1,    0.25,  0.5,    1};

}  // namespace

GroupCommit::GroupCommit(Database& writer, std::function<void()> forget)
    : writer_(writer),
      forget_(std::move(forget)),
      batchSizes_(kBatchBounds),
      syncSeconds_(kSyncBounds),
      committer_([this] { commitLoop(); }) {}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    committer_.join();
}

void GroupCommit::run(const Write& write) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
    // `write` outlives the call: this thread waits for its outcome.
    submit(std::cref(write), [&](std::exception_ptr outcome) {
        std::lock_guard lock(mutex);
        error = std::move(outcome);
        done = true;
        finished.notify_one();
    });
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
    if (error) {
        std::rethrow_exception(error);
    }
}

void GroupCommit::submit(Write write, Done done) {
    bool wasIdle = false;
    {
        std::lock_guard lock(mutex_);
        wasIdle = queue_.empty();
        queue_.push_back({std::move(write), std::move(done), nullptr});
    }
    // While a transaction runs the commit thread looks at the queue on its
    // own when it is done; it needs waking only when it may be waiting.
    if (wasIdle) {
        wake_.notify_one();
    }
}

void GroupCommit::commitLoop() {
    std::vector<Queued> batch;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;
        }
        const auto taken = static_cast<std::ptrdiff_t>(std::min(queue_.size(), kMaxBatch));
        batch.assign(std::make_move_iterator(queue_.begin()),
                     std::make_move_iterator(queue_.begin() + taken));
        queue_.erase(queue_.begin(), queue_.begin() + taken);
        lock.unlock();
        commit(batch);
        // The error goes with its outcome, so the thread told frees it, after
        // it has read it.
        for (Queued& queued : batch) {
            queued.done(std::move(queued.error));
        }
        batch.clear();
        lock.lock();
    }
}

void GroupCommit::commit(std::vector<Queued>& batch) {
    try {
        Transaction tx(writer_);
        if (forget_) {
            forget_();
        }
        for (Queued& queued : batch) {
            // A savepoint per write, so one that fails leaves the others.
            writer_.prepare("SAVEPOINT one_write")->step();
            try {
                queued.write(writer_);
                writer_.prepare("RELEASE one_write")->step();
            } catch (...) {
                queued.error = std::current_exception();
                writer_.prepare("ROLLBACK TO one_write")->step();
                writer_.prepare("RELEASE one_write")->step();
                if (forget_) {
                    forget_();
                }
            }
        }
        const auto syncing = std::chrono::steady_clock::now();
        tx.commit();
        syncSeconds_.observe(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - syncing).count());
        batchSizes_.observe(static_cast<double>(batch.size()));
    } catch (...) {
        for (Queued& queued : batch) {
            if (!queued.error) {
                queued.error = std::current_exception();
            }
        }
    }
}

}  // namespace velora::quiz_server
