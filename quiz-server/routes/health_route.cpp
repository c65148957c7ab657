#include "quiz-server/routes/health_route.h"

#include <exception>

#include "protocol/endpoints.h"
#include "quiz-server/http/reply.h"

namespace velora::quiz_server {

void handleHealth(Storage& storage, HttpReply& res) {
    try {
        // The cheapest read there is: one board entry.
        storage.board(protocol::kApp, 1);
    } catch (const std::exception&) {
        return replyText(res, 503, "database unavailable");
    }
    replyText(res, 200, "ok");
}

}  // namespace velora::quiz_server
