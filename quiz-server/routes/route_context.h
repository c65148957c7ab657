// quiz-server/routes: what the server answers, the game's four scripts, the
// site's pages, /healthz and the maintainer's gate, each a function of a
// RouteContext, a request and a reply.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quiz-server/http/http_message.h"
#include "quiz-server/http/query_text.h"
#include "quiz-server/routes/board_cache.h"
#include "quiz-server/storage/request_limiter.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// Requests a minute per client address for each writing endpoint; 0 is no limit.
struct RateLimits {
    int scorePerMinute = 30;
    int suggestPerMinute = 10;
    int votePerMinute = 60;
    int reportPerMinute = 10;
    int statsPerMinute = 6;
};

struct RouteSettings {
    int boardLength = 100;
    VoteThresholds thresholds;
    // Votes carry no signature, so one client could invent device ids and
    // decide any suggestion; with this, one address counts once per suggestion.
    bool oneVotePerAddress = true;
    RateLimits rates;
    // Reports from this many addresses send a published question back to
    // review and out of the feed.
    int reportsToReview = 3;
};

// What every route handler works with. The signing key is held here only to
// check signatures; nothing writes it out.
struct RouteContext {
    RouteContext(Storage& store, std::string key, const RouteSettings& routeSettings)
        : storage(store),
          signingKey(std::move(key)),
          settings(routeSettings),
          scoreLimiter(store.rateLimiter("addscore", routeSettings.rates.scorePerMinute)),
          suggestLimiter(store.rateLimiter("oner", routeSettings.rates.suggestPerMinute)),
          voteLimiter(store.rateLimiter("vote", routeSettings.rates.votePerMinute)),
          reportLimiter(store.rateLimiter("report", routeSettings.rates.reportPerMinute)),
          statsLimiter(store.rateLimiter("stats", routeSettings.rates.statsPerMinute)) {}

    Storage& storage;
    const std::string signingKey;
    const RouteSettings settings;
    const std::unique_ptr<RequestLimiter> scoreLimiter;
    const std::unique_ptr<RequestLimiter> suggestLimiter;
    const std::unique_ptr<RequestLimiter> voteLimiter;
    const std::unique_ptr<RequestLimiter> reportLimiter;
    const std::unique_ptr<RequestLimiter> statsLimiter;
    BoardCache boards;
    BoardCache feeds;
};

// One request as a handler sees it: the query is decoded and `app` checked.
struct RouteRequest {
    const HttpRequest& http;
    const Query& query;
    std::string_view app;
};

}  // namespace velora::quiz_server
