#include "quiz-server/routes/moderation_routes.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

#include "protocol/endpoints.h"
#include "protocol/replies.h"
#include "quiz-server/http/reply.h"
#include "quiz-server/routes/text_checks.h"

namespace velora::quiz_server {
namespace {

// A device id is a non-negative 32-bit integer; the game draws eight-digit ones.
std::optional<std::int64_t> deviceId(const Query& query) {
    const auto text = query.get(protocol::kDevIdKey);
    if (!text) {
        return std::nullopt;
    }
    const auto value = parseDigits(*text, 10);
    if (!value || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return *value;
}

std::optional<VoteEvent> voteEvent(std::string_view text) {
    if (text == protocol::kApproveVote) {
        return VoteEvent::Approve;
    }
    if (text == protocol::kWrongVote) {
        return VoteEvent::Wrong;
    }
    if (text == protocol::kAlreadyAskedVote) {
        return VoteEvent::AlreadyAsked;
    }
    if (text == protocol::kSkipVote) {
        return VoteEvent::Skip;
    }
    return std::nullopt;
}

void fetch(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    const auto devid = deviceId(req.query);
    if (!devid) {
        return replyText(res, 400, "bad devid");
    }
    const auto next = ctx.storage.nextPending(req.app, *devid);
    if (!next) {
        return replyText(res, 200, "");
    }
    nlohmann::ordered_json record;
    record["id"] = next->id;
    record["soru"] = next->text.soru;
    record["dogru"] = next->text.dogru;
    record["y1"] = next->text.y1;
    record["y2"] = next->text.y2;
    record["y3"] = next->text.y3;
    replyJson(res, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Every refusal below has a body that does not end in "ok!", which is how the
// game tells a refused vote from an accepted one.
void vote(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    if (!ctx.voteLimiter->allow(req.http.clientKey)) {
        return replyText(res, 429, "too many requests");
    }
    const auto idText = req.query.get(protocol::kIdKey);
    const auto id = idText ? parseInt32(*idText) : std::nullopt;
    if (!id) {
        return replyText(res, 400, "bad id");
    }
    const auto olay = req.query.get(protocol::kOlayKey);
    const auto event = olay ? voteEvent(*olay) : std::nullopt;
    if (!event) {
        return replyText(res, 400, "unknown event");
    }
    const auto devid = deviceId(req.query);
    if (!devid) {
        return replyText(res, 400, "bad devid");
    }
    const Voter voter{*devid, ctx.settings.oneVotePerAddress ? std::string_view(req.http.clientKey)
                                                             : std::string_view()};
    switch (ctx.storage.vote(req.app, *id, voter, *event, ctx.settings.thresholds)) {
        case VoteOutcome::Recorded:
            return replyText(res, 200, protocol::kVoteAccepted);
        case VoteOutcome::UnknownSuggestion:
            return replyText(res, 404, "unknown id");
        case VoteOutcome::AlreadyVoted:
            return replyText(res, 409, "already voted");
    }
}

}  // namespace

void handleModeration(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    const auto action = req.query.get(protocol::kActionKey);
    if (action == protocol::kFetchAction) {
        return fetch(ctx, req, res);
    }
    if (action == protocol::kVoteAction) {
        return vote(ctx, req, res);
    }
    replyText(res, 400, "unknown action");
}

}  // namespace velora::quiz_server
