#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "quiz-server/http/http_message.h"

namespace velora::quiz_server {

// The one place a reply becomes an HTTP message, so a reply sent from bytes
// made ahead is the same, byte for byte, as one made for its request.
boost::beast::http::response<boost::beast::http::string_body> wireResponse(HttpReply reply,
                                                                           int version,
                                                                           bool keepAlive,
                                                                           bool headOnly);

}  // namespace velora::quiz_server
