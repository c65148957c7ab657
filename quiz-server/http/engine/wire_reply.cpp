#include "quiz-server/http/engine/wire_reply.h"

#include <boost/beast/http/write.hpp>

#include <sstream>

#include "quiz-server/http/prepared_reply.h"

namespace velora::quiz_server {

namespace http = boost::beast::http;

http::response<http::string_body> wireResponse(HttpReply reply, int version, bool keepAlive,
                                               bool headOnly) {
    http::response<http::string_body> response;
    response.version(version);
    response.result(static_cast<unsigned>(reply.status));
    response.set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers) {
        response.set(name, value);
    }
    response.keep_alive(keepAlive);
    if (headOnly || reply.sharedBody) {
        response.content_length(reply.bodyText().size());
    } else {
        response.body() = std::move(reply.body);
        response.prepare_payload();
    }
    return response;
}

std::string wireHead(const HttpReply& reply, int version, bool keepAlive) {
    HttpReply head;
    head.status = reply.status;
    head.contentType = reply.contentType;
    head.headers = reply.headers;
    head.sharedBody = reply.sharedBody;
    std::ostringstream wire;
    wire << wireResponse(std::move(head), version, keepAlive, true);
    return wire.str();
}

std::shared_ptr<const PreparedReply> prepareReply(HttpReply reply) {
    if (!reply.sharedBody) {
        reply.sharedBody = std::make_shared<const std::string>(std::move(reply.body));
        reply.body.clear();
    }
    std::string wire = wireHead(reply, 11, true);
    wire += *reply.sharedBody;
    return std::make_shared<const PreparedReply>(PreparedReply{std::move(reply), std::move(wire)});
}

}  // namespace velora::quiz_server
