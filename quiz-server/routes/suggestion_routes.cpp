#include "quiz-server/routes/suggestion_routes.h"

#include <string>

#include "protocol/endpoints.h"
#include "protocol/limits.h"
#include "quiz-server/http/reply.h"
#include "quiz-server/routes/question_match.h"
#include "quiz-server/routes/signature.h"
#include "quiz-server/routes/text_checks.h"
#include "text/utf8.h"

namespace velora::quiz_server {
namespace {

struct Field {
    std::string_view key;
    std::string SuggestionText::*member;
    std::size_t maxLength;
    bool required;
};

constexpr Field kFields[] = {
    {protocol::kSoruKey, &SuggestionText::soru, protocol::kMaxQuestionLength, true},
    {protocol::kDogruKey, &SuggestionText::dogru, protocol::kMaxAnswerLength, true},
    {protocol::kY1Key, &SuggestionText::y1, protocol::kMaxAnswerLength, false},
    {protocol::kY2Key, &SuggestionText::y2, protocol::kMaxAnswerLength, false},
    {protocol::kY3Key, &SuggestionText::y3, protocol::kMaxAnswerLength, false},
};

// The built-in questions, then the app's published ones, then its pending
// suggestions, so a tie goes to the question that players already meet.
std::vector<KnownQuestion> knownQuestions(RouteContext& ctx, std::string_view app) {
    std::vector<KnownQuestion> known = builtInQuestions();
    for (const PublishedQuestion& question : ctx.storage.questionFeed(app).questions) {
        known.push_back({ResemblanceSource::Published, question.id, question.text.soru});
    }
    for (const PendingSuggestion& pending : ctx.storage.pendingSuggestions(app)) {
        known.push_back({ResemblanceSource::Pending, pending.id, pending.text.soru});
    }
    return known;
}

}  // namespace

void handleSuggestion(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    if (!ctx.suggestLimiter->allow(req.http.clientKey)) {
        return replyText(res, 429, "too many requests");
    }
    SuggestionText suggestion;
    for (const Field& field : kFields) {
        const auto value = req.query.get(field.key);
        if (field.required && (!value || value->empty())) {
            return replyText(res, 400, std::string("missing ").append(field.key));
        }
        if (!value) {
            continue;
        }
        if (!text::isValidUtf8(*value)) {
            return replyText(res, 400, std::string(field.key) + " is not UTF-8");
        }
        if (text::containsControlCharacter(*value)) {
            return replyText(res, 400, std::string(field.key) + " has a control character");
        }
        if (text::codePointCount(*value) > field.maxLength) {
            return replyText(res, 400, std::string(field.key) + " too long");
        }
        suggestion.*field.member = *value;
    }
    const auto hash = req.query.get(protocol::kHashKey);
    if (!hash) {
        return replyText(res, 400, "missing hash");
    }
    if (!signatureMatches(suggestion.dogru, ctx.signingKey, *hash)) {
        return replyText(res, 403, "bad signature");
    }
    // The reply is the same either way: a player learns nothing of the
    // others' questions from it.
    if (const auto resembles = closestQuestion(suggestion.soru, knownQuestions(ctx, req.app))) {
        ctx.storage.addResemblingSuggestion(req.app, suggestion, *resembles);
    } else {
        ctx.storage.addSuggestion(req.app, suggestion);
    }
    replyText(res, 200, "ok");
}

}  // namespace velora::quiz_server
