#pragma once

#include "quiz-server/http_message.h"
#include "quiz-server/route_context.h"

namespace velora::quiz_server {

// addscore.php: name, score, hash = md5(name + score + key). Replies the place.
void handleAddScore(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

// display.php: the board as "name,score|name,score".
void handleDisplay(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

}  // namespace velora::quiz_server
