#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace velora::quiz_server {

// The signals a serving server acts on, taken by one thread of their own:
// SIGHUP reopens the access log (log rotation), SIGTERM and SIGINT stop it.
class ServeSignals {
  public:
    // Blocks them in the calling thread and every thread it starts after, so
    // only the watching thread receives them; called first thing in main().
    static void blockInThisThread();

    // `onHangup` runs for each SIGHUP; `onStop` once, with the signal, for the
    // first SIGTERM or SIGINT, and then the watch ends.
    ServeSignals(std::function<void()> onHangup, std::function<void(int)> onStop);
    // Ends the watch when no stop signal came (serving ended on its own).
    ~ServeSignals();
    ServeSignals(const ServeSignals&) = delete;
    ServeSignals& operator=(const ServeSignals&) = delete;

  private:
    void watch();

    const std::function<void()> onHangup_;
    const std::function<void(int)> onStop_;
    std::atomic<bool> finishing_{false};
    std::thread watcher_;
};

}  // namespace velora::quiz_server
