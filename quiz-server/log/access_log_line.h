#pragma once

#include <chrono>
#include <string>

#include "quiz-server/http/http_message.h"

namespace velora::quiz_server {

enum class AccessLogFormat {
    // UTC time, address, method, path, status, body bytes, milliseconds, user agent.
    Simple,
    // The combined format that log tools read.
    Combined,
};

// One line of the access log, line end included. The query is never in it: it
// carries signatures, names and texts. Whatever the client sent is written so
// that it cannot forge a line or a field.
std::string accessLogLine(AccessLogFormat format, const HttpRequest& req, const HttpReply& res,
                          std::chrono::system_clock::time_point now,
                          std::chrono::steady_clock::time_point replied);

// The same line appended to `out`, for a writer that gathers many.
void appendAccessLogLine(std::string& out, AccessLogFormat format, const HttpRequest& req,
                         const HttpReply& res, std::chrono::system_clock::time_point now,
                         std::chrono::steady_clock::time_point replied);

}  // namespace velora::quiz_server
