#pragma once

#include <functional>
#include <memory>

#include "quiz-server/http/http_message.h"

// The HTTP engine's public face to the routes: the functions it hands each
// request to, on which thread, and how a reply taken for later comes back.
namespace velora::quiz_server {

// Runs on a worker thread; may block on storage.
using RequestHandler = std::function<HttpReply(const HttpRequest&)>;
// Runs on the connection's I/O thread and must never block: a reply it can
// give at once (a kept board) spares the request the trip to a worker and
// back; null sends it on to the RequestHandler.
using QuickHandler = std::function<std::shared_ptr<const PreparedReply>(const HttpRequest&)>;
// Sends the reply of a request a LaterHandler took: call it once, from any thread.
using Answer = std::function<void(HttpReply)>;
// Runs on the connection's I/O thread when the QuickHandler had no reply, and
// must never block: true when it took the request and answers it through
// `answer` (a write that storage commits on a thread of its own, which spares
// the request a worker thread that would only wait); false sends it on to the
// RequestHandler.
using LaterHandler = std::function<bool(const HttpRequest&, const Answer& answer)>;
// Called for every reply, refusals included, before it is sent: on a worker
// thread, or on the I/O thread for a QuickHandler's or a LaterHandler's
// reply, so it must not block.
using ReplyObserver = std::function<void(const HttpRequest&, const HttpReply&)>;

}  // namespace velora::quiz_server
