#pragma once

#include <string_view>

#include "quiz-server/http/http_message.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// Whether a form was sent by a page of this very server: a browser names the
// page's origin in Origin on every POST, and a page of another site cannot
// make it ours. The maintainer password alone would not do, as a browser
// sends it along with a form another site makes it post.
bool fromOwnOrigin(const HttpRequest& req);

// The review page of `app`, for a request the maintainer's gate let in.
void showReview(Storage& storage, std::string_view app, HttpReply& res);

// The answer statistics page of `app` in the order `sort` names.
void showStats(Storage& storage, std::string_view app, std::string_view sort, HttpReply& res);

// One decision posted from the review page (id, action, and an edit's
// fields), for a request from our own origin that the gate let in: a 303
// back to the page when taken, otherwise a page that says why.
void takeReviewDecision(Storage& storage, std::string_view app, const HttpRequest& req,
                        HttpReply& res);

}  // namespace velora::quiz_server
