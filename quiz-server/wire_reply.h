#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>

#include "quiz-server/http_message.h"

namespace velora::quiz_server {

// The one place a reply becomes an HTTP message, so a reply sent from bytes
// made ahead is the same, byte for byte, as one made for its request.
boost::beast::http::response<boost::beast::http::string_body> wireResponse(HttpReply reply,
                                                                           int version,
                                                                           bool keepAlive,
                                                                           bool headOnly);

// `reply` with its bytes for an HTTP/1.1 keep-alive GET made now.
std::shared_ptr<const PreparedReply> prepareReply(HttpReply reply);

}  // namespace velora::quiz_server
