#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velora::quiz_server {

// A request failed because the database could not be reached; the
// OutageLog has counted it, so the reply logs nothing more.
class DatabaseUnreachable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What an outage of the database writes to the log: its cause once, then
// every `interval` how many requests failed meanwhile, and one line when it
// is back. A database that is down fails every request, and a line for each
// (thousands a second) would bury everything else in the log.
class OutageLog {
  public:
    using Clock = std::chrono::steady_clock;
    using Sink = std::function<void(const std::string& line)>;

    // Lines go to `sink`, or to stderr without one.
    explicit OutageLog(Sink sink = {}, Clock::duration interval = std::chrono::seconds(60));

    void failed(std::string_view cause) { failed(cause, Clock::now()); }
    void failed(std::string_view cause, Clock::time_point now);
    // Cheap when nothing failed, since every good request says it.
    void succeeded() { succeeded(Clock::now()); }
    void succeeded(Clock::time_point now);

  private:
    void write(const std::string& line);

    const Sink sink_;
    const Clock::duration interval_;
    std::atomic<bool> down_{false};
    std::mutex mutex_;
    Clock::time_point since_;
    Clock::time_point lastLine_;
    std::uint64_t total_ = 0;
    std::uint64_t sinceLastLine_ = 0;
};

}  // namespace velora::quiz_server
