#include "quiz-server/http/reply.h"

#include <cstdio>
#include <string>

namespace velora::quiz_server {

void replyText(HttpReply& res, int status, std::string_view body) {
    res.status = status;
    res.contentType = "text/plain; charset=utf-8";
    res.body = body;
}

void replyJson(HttpReply& res, std::string body) {
    res.status = 200;
    res.contentType = "application/json; charset=utf-8";
    res.body = std::move(body);
}

HttpReply failedReply(std::string_view path, std::exception_ptr error) {
    const std::string where(path);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quiz-server: %s failed: %s\n", where.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "quiz-server: %s failed\n", where.c_str());
    }
    HttpReply reply;
    replyText(reply, 500, shortBodyFor(500));
    return reply;
}

std::string_view shortBodyFor(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "not found";
        case 408:
            return "request timeout";
        case 405:
            return "method not allowed";
        case 413:
            return "request too large";
        case 414:
            return "request too long";
        case 429:
            return "too many requests";
        case 431:
            return "request header too large";
        case 501:
            return "not implemented";
        case 503:
            return "server busy";
        default:
            return status >= 500 ? "server error" : "error";
    }
}

}  // namespace velora::quiz_server
