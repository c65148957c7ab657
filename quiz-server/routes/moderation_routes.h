#pragma once

#include "quiz-server/http/http_message.h"
#include "quiz-server/routes/route_context.h"

namespace velora::quiz_server {

// kontrol.php, action=getir (devid) fetches a pending suggestion as JSON, or an
// empty body when none is left for the device; action=gotur (id, olay, devid)
// records a vote and replies "ok!".
void handleModeration(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

}  // namespace velora::quiz_server
