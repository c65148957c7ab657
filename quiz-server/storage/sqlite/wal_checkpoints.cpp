#include "quiz-server/storage/sqlite/wal_checkpoints.h"

namespace velora::quiz_server {

WalCheckpoints::WalCheckpoints(std::unique_ptr<Database> copier) : copier_(std::move(copier)) {
    if (copier_) {
        thread_ = std::thread([this] { copyLoop(); });
    }
}

WalCheckpoints::~WalCheckpoints() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WalCheckpoints::afterCommit(Database& writer) {
    const int frames = writer.walFrames();
    try {
        if (frames >= kRestartAt) {
            // Busy when the thread is copying: the next commit tries again.
            writer.checkpoint();
            return;
        }
    } catch (const SqliteError&) {
        // As with SQLite's own checkpoints: a failed one leaves the log to
        // the next.
        return;
    }
    if (frames >= kCopyAt && copier_) {
        {
            std::lock_guard lock(mutex_);
            asked_ = true;
        }
        wake_.notify_one();
    }
}

void WalCheckpoints::waitForCopies() {
    std::unique_lock lock(mutex_);
    copied_.wait(lock, [this] { return !asked_ && !copying_; });
}

std::uint64_t WalCheckpoints::copies() const {
    std::lock_guard lock(mutex_);
    return copies_;
}

void WalCheckpoints::copyLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || asked_; });
        if (stopping_) {
            return;
        }
        asked_ = false;
        copying_ = true;
        lock.unlock();
        bool copied = false;
        try {
            copied = copier_->checkpoint();
        } catch (const SqliteError&) {
            // Left to the next copy, or to the commit thread's.
        }
        lock.lock();
        copying_ = false;
        copies_ += copied ? 1 : 0;
        copied_.notify_all();
    }
}

}  // namespace velora::quiz_server
