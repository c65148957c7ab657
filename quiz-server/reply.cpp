#include "quiz-server/reply.h"

namespace velora::quiz_server {

void replyText(httplib::Response& res, int status, std::string_view body) {
    res.status = status;
    res.set_content(std::string(body), "text/plain; charset=utf-8");
}

void replyJson(httplib::Response& res, std::string body) {
    res.status = 200;
    res.set_content(std::move(body), "application/json; charset=utf-8");
}

std::string_view shortBodyFor(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 413:
            return "request too large";
        case 414:
            return "request too long";
        case 429:
            return "too many requests";
        default:
            return status >= 500 ? "server error" : "error";
    }
}

}  // namespace velora::quiz_server
