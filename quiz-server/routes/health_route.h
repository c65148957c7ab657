#pragma once

#include "quiz-server/http/http_message.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// /healthz: 200 `ok` when the database answers a read, 503 otherwise, for a
// service manager or a load balancer to poll; never rate-limited.
void handleHealth(Storage& storage, HttpReply& res);

}  // namespace velora::quiz_server
