#include "quiz-server/score_routes.h"

#include <string>

#include "protocol/board_reply.h"
#include "protocol/endpoints.h"
#include "protocol/limits.h"
#include "protocol/replies.h"
#include "quiz-server/reply.h"
#include "quiz-server/signature.h"
#include "quiz-server/text_checks.h"
#include "text/utf8.h"

namespace velora::quiz_server {

void handleAddScore(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    if (!ctx.scoreLimiter->allow(req.http.remoteAddress)) {
        return replyText(res, 429, "too many requests");
    }
    const auto name = req.query.get(protocol::kNameKey);
    const auto score = req.query.get(protocol::kScoreKey);
    const auto hash = req.query.get(protocol::kHashKey);
    if (!name) {
        return replyText(res, 400, "missing name");
    }
    if (!score) {
        return replyText(res, 400, "missing score");
    }
    if (!hash) {
        return replyText(res, 400, "missing hash");
    }
    if (name->empty()) {
        return replyText(res, 400, "empty name");
    }
    if (!text::isValidUtf8(*name)) {
        return replyText(res, 400, "name is not UTF-8");
    }
    if (text::containsControlCharacter(*name)) {
        return replyText(res, 400, "name has a control character");
    }
    if (text::codePointCount(*name) > protocol::kMaxNameLength) {
        return replyText(res, 400, "name too long");
    }
    const auto value = parseDigits(*score, 4);
    if (!value || *value > protocol::kMaxScore) {
        return replyText(res, 400, "bad score");
    }
    // The game signs the score's digits exactly as it sends them.
    if (!signatureMatches(std::string(*name).append(*score), ctx.signingKey, *hash)) {
        return replyText(res, 403, "bad signature");
    }
    const int place =
        ctx.storage.addScore(req.app, *name, static_cast<int>(*value), ctx.settings.boardLength);
    replyText(res, 200, protocol::placeReply(place));
}

void handleDisplay(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    // Read before the board, so a change landing in between can at worst file a newer board under
    // an older generation. Read afterwards, it could label an old board as current.
    const std::uint64_t generation = ctx.storage.boardsGeneration();
    res = ctx.boards
              .get(req.app, generation,
                   [&] {
                       return protocol::formatBoard(
                           ctx.storage.board(req.app, ctx.settings.boardLength));
                   })
              ->reply;
}

}  // namespace velora::quiz_server
