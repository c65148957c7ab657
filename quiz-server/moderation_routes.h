#pragma once

#include <httplib.h>

#include "quiz-server/route_context.h"

namespace velora::quiz_server {

// kontrol.php, action=getir (devid) fetches a pending suggestion as JSON, or an
// empty body when none is left for the device; action=gotur (id, olay, devid)
// records a vote and replies "ok!".
void handleModeration(RouteContext& ctx, const RouteRequest& req, httplib::Response& res);

}  // namespace velora::quiz_server
