#include "quiz-server/routes/score_routes.h"

#include <optional>
#include <string>

#include "protocol/board_reply.h"
#include "protocol/endpoints.h"
#include "protocol/replies.h"
#include "quiz-server/http/reply.h"
#include "quiz-server/routes/signature.h"
#include "quiz-server/routes/stored_rows.h"
#include "quiz-server/routes/text_checks.h"

namespace velora::quiz_server {

namespace {

// A submission that passed every check, ready to store.
struct CheckedScore {
    std::string_view name;
    int score = 0;
};

// Nullopt, with the refusal in `res`, when the submission may not be stored.
std::optional<CheckedScore> checkedScore(RouteContext& ctx, const RouteRequest& req,
                                         HttpReply& res) {
    if (!ctx.scoreLimiter->allow(req.http.clientKey)) {
        replyText(res, 429, "too many requests");
        return std::nullopt;
    }
    const auto name = req.query.get(protocol::kNameKey);
    const auto score = req.query.get(protocol::kScoreKey);
    const auto hash = req.query.get(protocol::kHashKey);
    const auto refuse = [&res](std::string_view why) {
        replyText(res, 400, why);
        return std::nullopt;
    };
    if (!name) {
        return refuse("missing name");
    }
    if (!score) {
        return refuse("missing score");
    }
    if (!hash) {
        return refuse("missing hash");
    }
    if (const auto refusal = nameRefusal(*name)) {
        return refuse(*refusal);
    }
    const auto value = parseDigits(*score, 4);
    if (!value || !isStorableScore(*value)) {
        return refuse("bad score");
    }
    // The game signs the score's digits exactly as it sends them.
    if (!signatureMatches(std::string(*name).append(*score), ctx.signingKey, *hash)) {
        replyText(res, 403, "bad signature");
        return std::nullopt;
    }
    return CheckedScore{*name, static_cast<int>(*value)};
}

}  // namespace

void handleAddScore(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    if (const auto checked = checkedScore(ctx, req, res)) {
        const int place =
            ctx.storage.addScore(req.app, checked->name, checked->score, ctx.settings.boardLength);
        replyText(res, 200, protocol::placeReply(place));
    }
}

void handleAddScoreLater(RouteContext& ctx, const RouteRequest& req, const Answer& answer) {
    HttpReply refusal;
    const auto checked = checkedScore(ctx, req, refusal);
    if (!checked) {
        return answer(std::move(refusal));
    }
    ctx.storage.addScoreThen(req.app, checked->name, checked->score, ctx.settings.boardLength,
                             [answer, path = req.http.path](int place, std::exception_ptr error) {
                                 if (error) {
                                     return answer(failedReply(path, error));
                                 }
                                 HttpReply res;
                                 replyText(res, 200, protocol::placeReply(place));
                                 answer(std::move(res));
                             });
}

void handleDisplay(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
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
