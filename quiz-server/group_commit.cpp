#include "quiz-server/group_commit.h"

#include <algorithm>

namespace velora::quiz_server {

void GroupCommit::run(const Write& write) {
    Pending mine(write);
    std::unique_lock lock(mutex_);
    queue_.push_back(&mine);
    while (!mine.done) {
        if (committing_) {
            mine.wake.wait(lock);
            continue;
        }
        committing_ = true;
        const std::size_t taken = std::min(queue_.size(), kMaxBatch);
        std::vector<Pending*> batch(queue_.begin(), queue_.begin() + taken);
        queue_.erase(queue_.begin(), queue_.begin() + taken);
        lock.unlock();
        commit(batch);
        lock.lock();
        committing_ = false;
        for (Pending* pending : batch) {
            pending->done = true;
            if (pending != &mine) {
                pending->wake.notify_one();
            }
        }
        // The writes that came in meanwhile: the first of them commits them.
        if (!queue_.empty()) {
            queue_.front()->wake.notify_one();
        }
    }
    if (mine.error) {
        std::rethrow_exception(mine.error);
    }
}

void GroupCommit::commit(const std::vector<Pending*>& batch) {
    try {
        Transaction tx(writer_);
        for (Pending* pending : batch) {
            // A savepoint per write, so one that fails leaves the others.
            writer_.prepare("SAVEPOINT one_write")->step();
            try {
                (*pending->write)(writer_);
                writer_.prepare("RELEASE one_write")->step();
            } catch (...) {
                pending->error = std::current_exception();
                writer_.prepare("ROLLBACK TO one_write")->step();
                writer_.prepare("RELEASE one_write")->step();
            }
        }
        tx.commit();
    } catch (...) {
        for (Pending* pending : batch) {
            if (!pending->error) {
                pending->error = std::current_exception();
            }
        }
    }
}

}  // namespace velora::quiz_server
