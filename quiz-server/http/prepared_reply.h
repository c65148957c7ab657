#pragma once

#include <memory>

#include "quiz-server/http/http_message.h"

namespace velora::quiz_server {

// `reply` with its bytes for an HTTP/1.1 keep-alive GET made now, for a
// QuickHandler to send as it is.
std::shared_ptr<const PreparedReply> prepareReply(HttpReply reply);

}  // namespace velora::quiz_server
