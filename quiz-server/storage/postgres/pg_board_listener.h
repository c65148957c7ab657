#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace velora::quiz_server {

// Follows the database's notifications that a board changed, on a
// connection and a thread of its own. While the connection is down every
// call gives a new generation, so nothing is kept that could miss a change.
class PgBoardListener {
  public:
    static constexpr const char* kChannel = "velora_boards";

    explicit PgBoardListener(std::string url);
    ~PgBoardListener();
    PgBoardListener(const PgBoardListener&) = delete;
    PgBoardListener& operator=(const PgBoardListener&) = delete;

    std::uint64_t generation();
    // For this process's own writes, which must show before their
    // notification comes back.
    void changed() { ++generation_; }

  private:
    void listen();

    const std::string url_;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> listening_{false};
    int wake_ = -1;
    std::thread thread_;
};

}  // namespace velora::quiz_server
