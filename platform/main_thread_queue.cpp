/*
 * Collects work under a mutex and hands it over in whole batches, with an atomic flag letting an
 * idle drain() return without locking.
 */
#include "platform/main_thread_queue.h"

namespace velora::platform {

void MainThreadQueue::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
        posted_.store(true, std::memory_order_release);
    }
    arrived_.notify_one();
}

void MainThreadQueue::drain() {
    if (!posted_.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
        // Cleared together with the swap, under the lock, so no post() in between loses its flag.
        posted_.store(false, std::memory_order_relaxed);
    }
    // The lock is free again, so running work can call post() without deadlock.
    for (auto& work : batch) {
        work();
    }
}

bool MainThreadQueue::waitForWork(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [this] { return !pending_.empty(); });
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace velora::platform
