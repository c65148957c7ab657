#pragma once

#include "quiz-server/http/http_message.h"
#include "quiz-server/http/request_handlers.h"
#include "quiz-server/routes/route_context.h"

namespace velora::quiz_server {

// addscore.php: name, score, hash = md5(name + score + key). Replies the place.
void handleAddScore(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

// The same for a thread that must not block, when the storage writes in the
// background and the rate limit does not wait: the reply goes to `answer`, a
// stored score's once it is durable. Only for the built-in ceiling: a
// community app's score is checked against its published questions, a read
// that handleAddScore makes.
void handleAddScoreLater(RouteContext& ctx, const RouteRequest& req, const Answer& answer);

// display.php: the board as "name,score|name,score".
void handleDisplay(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

}  // namespace velora::quiz_server
