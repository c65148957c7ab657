#pragma once

#include <future>
#include <mutex>
#include <optional>
#include <string>

#include "quiz-server/http/http_message.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// /healthz, for a service manager or a load balancer to poll; never
// rate-limited: 200 `ok` when the database answers a read and a write can
// commit, 503 with the reason otherwise. The polls that come while a check
// runs share its outcome, so polling faster costs the database no more
// commits.
class HealthCheck {
  public:
    explicit HealthCheck(Storage& storage) : storage_(storage) {}

    void handle(HttpReply& res);

  private:
    // Why the server cannot serve now, or nullopt.
    std::optional<std::string> check();

    Storage& storage_;
    std::mutex mutex_;
    std::shared_future<std::optional<std::string>> running_;
    bool isRunning_ = false;
};

}  // namespace velora::quiz_server
