// quiz-server/http: HTTP as the routes see it (requests, replies, the engine's
// hooks, query text), with no type of the engine's library in sight.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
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
    // What every per-address rule counts the client by: the address, or for
    // IPv6 its network prefix (clientKey()).
    std::string clientKey;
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
    // What a maintainer's form is checked and read by: where the page that
    // sent it came from, the host it was sent to, and the form itself.
    std::string origin;
    std::string host;
    std::string contentType;
    std::string body;
    // When the request's first bytes came; unset for a refusal made before.
    std::chrono::steady_clock::time_point started{};
    // Over TLS, here or at a trusted proxy that says so; a password is taken
    // only so, or from the machine itself.
    bool secure = false;
};

struct HttpReply {
    int status = 200;
    std::string contentType;
    std::string body;
    // A body many replies send as it is (a file of the site, a kept board):
    // each reply being sent holds it, none copies it, so a thousand clients
    // that never read cost the server one copy. When set it is the body and
    // `body` stays empty.
    std::shared_ptr<const std::string> sharedBody;
    // Further header lines, such as Allow on a 405.
    std::vector<std::pair<std::string, std::string>> headers;

    std::string_view bodyText() const { return sharedBody ? std::string_view(*sharedBody) : body; }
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
