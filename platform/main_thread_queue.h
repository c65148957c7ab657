#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace velora::platform {

// The one thread-safe way into the main loop: any thread posts work, the main
// loop runs it once per frame, in posting order.
class MainThreadQueue {
  public:
    void post(std::function<void()> work);
    // Runs everything posted before the call; work posted while draining runs
    // on the next drain, so a task that posts again cannot stall the frame.
    void drain();
    bool empty() const;
    // Blocks until something is posted or `limit` has passed; true when
    // work waits. For a loop with nothing to do until an answer comes.
    bool waitForWork(std::chrono::milliseconds limit);

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::condition_variable arrived_;
    // Set with the first work posted since the last drain: most frames find
    // nothing, and need not take the lock to see that.
    std::atomic<bool> posted_ = false;
};

}  // namespace velora::platform
