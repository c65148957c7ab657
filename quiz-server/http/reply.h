#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "quiz-server/http/http_message.h"

namespace velora::quiz_server {

// Every reply body is UTF-8 and says so, so the game never has to guess.
void replyText(HttpReply& res, int status, std::string_view body);
void replyJson(HttpReply& res, std::string body);

// The 500 of a request whose handler failed with `error`; what failed goes to
// stderr only, never to the client.
HttpReply failedReply(std::string_view path, std::exception_ptr error);

// Short body for an error that no route answered (unknown path, oversized request).
std::string_view shortBodyFor(int status);

}  // namespace velora::quiz_server
