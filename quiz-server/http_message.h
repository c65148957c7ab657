#pragma once

#include <string>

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
};

struct HttpReply {
    int status = 200;
    std::string contentType;
    std::string body;
};

}  // namespace velora::quiz_server
