#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "quiz-server/http/http_message.h"

namespace velora::quiz_server {

// display.php's replies, kept per app (and questions.php's, in a cache of
// their own, as they change with the same generation) while the storage's boards generation
// stays the same: the board is asked for far more often than it changes, and
// writing it out costs more than everything else in the request. A kept reply
// is shared by every request that sends it, its bytes made once.
class BoardCache {
  public:
    // The board reply of `app`, its text made by `make` unless a reply made
    // at `generation` is kept. `generation` must be taken before `make`
    // reads, so a board read while a write commits is never kept past that
    // write.
    std::shared_ptr<const PreparedReply> get(std::string_view app, std::uint64_t generation,
                                             const std::function<std::string()>& make);

    // The same for a reply of any kind, made whole by `make`.
    std::shared_ptr<const PreparedReply> getReply(std::string_view app, std::uint64_t generation,
                                                  const std::function<HttpReply()>& make);

    // The kept reply of `app` made at `generation`; null without one.
    std::shared_ptr<const PreparedReply> find(std::string_view app, std::uint64_t generation);

  private:
    // Any app name may be asked for, so the table is bounded.
    static constexpr std::size_t kMaxApps = 64;

    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::map<std::string, std::shared_ptr<const PreparedReply>, std::less<>> replies_;
};

}  // namespace velora::quiz_server
