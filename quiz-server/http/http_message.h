// quiz-server/http: HTTP as the routes see it (requests, replies, the engine's
// hooks, query text), with no type of the engine's library in sight.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace velora::quiz_server {

// A request as the routes see it, whatever HTTP engine read it.
struct HttpRequest {
    std::string method;
    // As sent: path and query, nothing decoded.
    std::string target;
    // The target's path with %xx decoded, as routes and the access log use it.
    std::string path;
    // The client's address: the socket's peer, or what a trusted proxy
    // forwarded (clientAddress()).
    std::string remoteAddress;
    // 11 for HTTP/1.1.
    int version = 11;
    // The headers a route or the access log reads; empty when not sent.
    std::string userAgent;
    std::string referer;
    std::string authorization;
    // What the web page's files are answered by: the encodings the client
    // takes and the tags of what it already holds.
    std::string acceptEncoding;
    std::string ifNoneMatch;
    // When the request's first bytes came; unset for a refusal made before.
    std::chrono::steady_clock::time_point started{};
    // Over TLS; a password is taken only so, or from the machine itself.
    bool secure = false;
};

struct HttpReply {
    int status = 200;
    std::string contentType;
    std::string body;
    // Further header lines, such as Allow on a 405.
    std::vector<std::pair<std::string, std::string>> headers;
};

// A reply made once and sent to many requests (the kept board): `wire` is
// the whole message as it goes out to an HTTP/1.1 keep-alive GET, so those
// requests cost no copy and no serialising; any other request is answered
// from `reply`.
struct PreparedReply {
    HttpReply reply;
    std::string wire;
};

}  // namespace velora::quiz_server
