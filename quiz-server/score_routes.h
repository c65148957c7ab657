#pragma once

#include <httplib.h>

#include "quiz-server/route_context.h"

namespace velora::quiz_server {

// addscore.php: name, score, hash = md5(name + score + key). Replies the place.
void handleAddScore(RouteContext& ctx, const RouteRequest& req, httplib::Response& res);

// display.php: the board as "name,score|name,score".
void handleDisplay(RouteContext& ctx, const RouteRequest& req, httplib::Response& res);

}  // namespace velora::quiz_server
