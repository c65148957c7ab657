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
    if (headOnly) {
        response.content_length(reply.body.size());
    } else {
        response.body() = std::move(reply.body);
        response.prepare_payload();
    }
    return response;
}

std::shared_ptr<const PreparedReply> prepareReply(HttpReply reply) {
    std::ostringstream wire;
    wire << wireResponse(reply, 11, true, false);
    return std::make_shared<const PreparedReply>(PreparedReply{std::move(reply), wire.str()});
}

}  // namespace velora::quiz_server
