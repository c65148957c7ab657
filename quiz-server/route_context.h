#pragma once

#include <string>
#include <string_view>

#include "quiz-server/board_cache.h"
#include "quiz-server/http_message.h"

#include "quiz-server/query_text.h"
#include "quiz-server/rate_limiter.h"
#include "quiz-server/storage.h"

namespace velora::quiz_server {

// Requests a minute per client address for each writing endpoint; 0 is no limit.
struct RateLimits {
    int scorePerMinute = 30;
    int suggestPerMinute = 10;
    int votePerMinute = 60;
};

struct RouteSettings {
    int boardLength = 100;
    VoteThresholds thresholds;
    // Votes carry no signature, so one client could invent device ids and
    // decide any suggestion; with this, one address counts once per suggestion.
    bool oneVotePerAddress = true;
    RateLimits rates;
};

// What every route handler works with. The signing key is held here only to
// check signatures; nothing writes it out.
struct RouteContext {
    RouteContext(Storage& storage, std::string signingKey, const RouteSettings& settings)
        : storage(storage),
          signingKey(std::move(signingKey)),
          settings(settings),
          scoreLimiter(settings.rates.scorePerMinute),
          suggestLimiter(settings.rates.suggestPerMinute),
          voteLimiter(settings.rates.votePerMinute) {}

    Storage& storage;
    const std::string signingKey;
    const RouteSettings settings;
    RateLimiter scoreLimiter;
    RateLimiter suggestLimiter;
    RateLimiter voteLimiter;
    BoardCache boards;
};

// One request as a handler sees it: the query is decoded and `app` checked.
struct RouteRequest {
    const HttpRequest& http;
    const Query& query;
    std::string_view app;
};

}  // namespace velora::quiz_server
