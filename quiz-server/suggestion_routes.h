#pragma once

#include <httplib.h>

#include "quiz-server/route_context.h"

namespace velora::quiz_server {

// oner.php: soru, dogru, y1, y2, y3, hash = md5(dogru + key). Queues a suggestion.
void handleSuggestion(RouteContext& ctx, const RouteRequest& req, httplib::Response& res);

}  // namespace velora::quiz_server
