#include "quiz-server/routes/request_methods.h"

#include "quiz-server/http/reply.h"

namespace velora::quiz_server {

bool refusedMethod(const HttpRequest& req, HttpReply& res) {
    if (req.method == "GET" || req.method == "HEAD") {
        return false;
    }
    replyText(res, 405, shortBodyFor(405));
    res.headers.emplace_back("Allow", "GET, HEAD");
    return true;
}

bool refusedHeadOfWrite(const HttpRequest& req, HttpReply& res) {
    if (req.method != "HEAD") {
        return false;
    }
    replyText(res, 405, shortBodyFor(405));
    res.headers.emplace_back("Allow", "GET");
    return true;
}

}  // namespace velora::quiz_server
