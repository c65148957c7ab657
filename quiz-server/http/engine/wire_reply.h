#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>

#include "quiz-server/http/http_message.h"

namespace velora::quiz_server {

// The one place a reply becomes an HTTP message, so a reply sent from bytes
// made ahead is the same, byte for byte, as one made for its request.
boost::beast::http::response<boost::beast::http::string_body> wireResponse(HttpReply reply,
                                                                           int version,
                                                                           bool keepAlive,
                                                                           bool headOnly);

// The head of `reply`, which holds a shared body, for that body to be sent
// after it as it is.
std::string wireHead(const HttpReply& reply, int version, bool keepAlive);

}  // namespace velora::quiz_server
