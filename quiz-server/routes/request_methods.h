#pragma once

#include "quiz-server/http/http_message.h"

namespace velora::quiz_server {

// Every route is read with GET, and HEAD asks for the same reply without its
// body. True, with a 405 that lists them in `Allow`, for any other method.
bool refusedMethod(const HttpRequest& req, HttpReply& res);

// The scripts that store something (and spend a rate-limit token) take GET
// only: a HEAD would do all of a GET's work, so it gets a 405 that says so,
// and nothing is stored or spent. True when the request was refused.
bool refusedHeadOfWrite(const HttpRequest& req, HttpReply& res);

}  // namespace velora::quiz_server
