#pragma once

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
    // The socket's peer address; forwarding headers are never trusted.
    std::string remoteAddress;
    // The two headers the web page's files are answered by; empty when absent.
    std::string acceptEncoding;
    std::string ifNoneMatch;
};

struct HttpReply {
    int status = 200;
    std::string contentType;
    std::string body;
    // Sent as they are, after Content-Type.
    std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace velora::quiz_server
