#pragma once

#include "quiz-server/http/http_message.h"
#include "quiz-server/routes/route_context.h"

namespace velora::quiz_server {

// report.php: a player's report of a built-in or published question, `key`
// and `neden`; unsigned, rate-limited per address, one per address and
// question. The reply is "ok" whether the report was new or not.
void handleReport(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

}  // namespace velora::quiz_server
