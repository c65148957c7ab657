#pragma once

#include <string>

#include "quiz-server/http/http_message.h"
#include "quiz-server/routes/route_context.h"

namespace velora::quiz_server {

// questions.php: the app's published questions as JSON, kept until the
// boards' generation moves (a decision moves it), with a strong ETag; a
// request that names it in If-None-Match gets 304 and no body.
void handleQuestions(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

// The feed's JSON as questions.php sends it.
std::string formatQuestionFeed(const QuestionFeed& feed);

}  // namespace velora::quiz_server
