#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "quiz-server/http/http_message.h"
#include "quiz-server/routes/health_route.h"
#include "quiz-server/routes/maintainer_gate.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// What the server answers at its root, beside the game's scripts: the
// leaderboard as a web page (`/`, `?app=NAME` for another app than the
// game's), `/healthz`, and behind the maintainer password the counts
// (`/maintainer`), the approved suggestions (`/maintainer/approved.json`),
// their review (`/maintainer/questions`, whose forms post back to it) and the
// answer statistics (`/maintainer/stats`),
// and the server's figures (`/metrics`) to the machine itself or behind the
// password.
class SiteRoutes {
  public:
    // Fills a reply with the figures' text; the composition, which sees the
    // engine and the storage, makes it.
    using MetricsPage = std::function<void(HttpReply&)>;

    // Without `metrics`, /metrics is not one of the paths.
    SiteRoutes(Storage& storage, int boardLength,
               std::optional<std::filesystem::path> maintainerPasswordFile,
               MetricsPage metrics = {});

    // False when the path is none of these.
    bool handle(const HttpRequest& req, HttpReply& res);

    // The one path that takes POST: the review page's decisions.
    static bool takesPost(std::string_view path);

  private:
    Storage& storage_;
    const int boardLength_;
    MaintainerGate gate_;
    const MetricsPage metrics_;
    HealthCheck health_;
};

}  // namespace velora::quiz_server
