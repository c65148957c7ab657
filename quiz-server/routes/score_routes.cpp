#include "quiz-server/routes/score_routes.h"

#include <optional>
#include <string>

#include "protocol/board_reply.h"
#include "protocol/community_app.h"
#include "protocol/endpoints.h"
#include "protocol/limits.h"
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

// The most a score may be: the built-in game's ceiling, or for a community
// app the most its published questions give when the score arrives, so a
// board never holds a score its questions could not have made.
struct ScoreCeiling {
    long long points = protocol::kMaxScore;
    std::size_t digits = 4;
};

ScoreCeiling scoreCeiling(RouteContext& ctx, std::string_view app) {
    const auto questionsApp = protocol::questionsAppOf(app);
    if (!questionsApp) {
        return {};
    }
    const auto published =
        static_cast<long long>(ctx.storage.questionFeed(*questionsApp).questions.size());
    return {protocol::kMostPointsPerQuestion * published, 9};
}

// Nullopt, with the refusal in `res`, when the submission may not be stored.
std::optional<CheckedScore> checkedScore(RouteContext& ctx, const RouteRequest& req, HttpReply& res,
                                         const ScoreCeiling& ceiling) {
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
    const auto value = parseDigits(*score, ceiling.digits);
    if (!value || *value < 0 || *value > ceiling.points) {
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
    if (const auto checked = checkedScore(ctx, req, res, scoreCeiling(ctx, req.app))) {
        const int place =
            ctx.storage.addScore(req.app, checked->name, checked->score, ctx.settings.boardLength);
        replyText(res, 200, protocol::placeReply(place));
    }
}

void handleAddScoreLater(RouteContext& ctx, const RouteRequest& req, const Answer& answer) {
    HttpReply refusal;
    // Reads no storage: the I/O thread calls it, and only for the built-in
    // ceiling (community scores go the synchronous way).
    const auto checked = checkedScore(ctx, req, refusal, ScoreCeiling{});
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
