#include "quiz-server/score_routes.h"

#include <string>

#include "quiz-server/board_format.h"
#include "quiz-server/caps.h"
#include "quiz-server/reply.h"
#include "quiz-server/signature.h"
#include "quiz-server/text_checks.h"

namespace velora::quiz_server {

void handleAddScore(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    if (!ctx.scoreLimiter.allow(req.http.remoteAddress)) {
        return replyText(res, 429, "too many requests");
    }
    const auto name = req.query.get("name");
    const auto score = req.query.get("score");
    const auto hash = req.query.get("hash");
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
    if (!isValidUtf8(*name)) {
        return replyText(res, 400, "name is not UTF-8");
    }
    if (codePointCount(*name) > kMaxNameLength) {
        return replyText(res, 400, "name too long");
    }
    const auto value = parseDigits(*score, 4);
    if (!value || *value > kMaxScore) {
        return replyText(res, 400, "bad score");
    }
    // The game signs the score's digits exactly as it sends them.
    if (!signatureMatches(std::string(*name).append(*score), ctx.signingKey, *hash)) {
        return replyText(res, 403, "bad signature");
    }
    const int place =
        ctx.storage.addScore(req.app, *name, static_cast<int>(*value), ctx.settings.boardLength);
    replyText(res, 200, std::to_string(place));
}

void handleDisplay(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    const std::uint64_t generation = ctx.storage.boardsGeneration();
    replyText(res, 200, ctx.boards.get(req.app, generation, [&] {
        return formatBoard(ctx.storage.board(req.app, ctx.settings.boardLength));
    }));
}

}  // namespace velora::quiz_server
