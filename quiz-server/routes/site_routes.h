#pragma once

#include <filesystem>
#include <optional>

#include "quiz-server/http/http_message.h"
#include "quiz-server/routes/health_route.h"
#include "quiz-server/routes/maintainer_gate.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// What the server answers at its root, beside the game's scripts: the
// leaderboard as a web page (`/`, `?app=NAME` for another app than the
// game's), `/healthz`, and behind the maintainer password the counts
// (`/maintainer`) and the approved suggestions (`/maintainer/approved.json`).
class SiteRoutes {
  public:
    SiteRoutes(Storage& storage, int boardLength,
               std::optional<std::filesystem::path> maintainerPasswordFile);

    // False when the path is none of these.
    bool handle(const HttpRequest& req, HttpReply& res);

  private:
    Storage& storage_;
    const int boardLength_;
    MaintainerGate gate_;
    HealthCheck health_;
};

}  // namespace velora::quiz_server
