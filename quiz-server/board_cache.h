#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace velora::quiz_server {

// display.php's replies, kept per app while the storage's boards generation
// stays the same: the board is asked for far more often than it changes, and
// writing it out costs more than everything else in the request.
class BoardCache {
  public:
    // The board text of `app`, made by `make` unless a text made at
    // `generation` is kept. `generation` must be taken before `make` reads, so
    // a board read while a write commits is never kept past that write.
    std::string get(std::string_view app, std::uint64_t generation,
                    const std::function<std::string()>& make);

    // The kept text of `app` made at `generation`, if there is one.
    std::optional<std::string> find(std::string_view app, std::uint64_t generation);

  private:
    // Any app name may be asked for, so the table is bounded.
    static constexpr std::size_t kMaxApps = 64;

    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace velora::quiz_server
