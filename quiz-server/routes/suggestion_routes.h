#pragma once

#include "quiz-server/http/http_message.h"
#include "quiz-server/routes/route_context.h"

namespace velora::quiz_server {

// oner.php: soru, dogru, y1, y2, y3, hash = md5(dogru + key). Queues a suggestion.
void handleSuggestion(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

}  // namespace velora::quiz_server
