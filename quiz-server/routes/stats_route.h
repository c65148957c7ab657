#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "quiz-server/http/http_message.h"
#include "quiz-server/routes/route_context.h"

namespace velora::quiz_server {

// A batch as stats.php takes it, or nothing when it is malformed: at most a
// game's questions, each once, each outcome one of the protocol's letters
// and its seconds within the bound.
std::optional<std::vector<AnswerStat>> parseAnswers(std::string_view text);

// stats.php: one finished game's answers, unsigned and rate-limited per
// address, added to each question's sums on arrival. Answers of questions
// that are neither built in nor in the feed are left out.
void handleStats(RouteContext& ctx, const RouteRequest& req, HttpReply& res);

}  // namespace velora::quiz_server
