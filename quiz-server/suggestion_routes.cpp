#include "quiz-server/suggestion_routes.h"

#include <string>

#include "quiz-server/caps.h"
#include "quiz-server/reply.h"
#include "quiz-server/signature.h"
#include "quiz-server/text_checks.h"

namespace velora::quiz_server {
namespace {

struct Field {
    const char* key;
    std::string SuggestionText::*member;
    std::size_t maxLength;
    bool required;
};

constexpr Field kFields[] = {
    {"soru", &SuggestionText::soru, kMaxQuestionLength, true},
    {"dogru", &SuggestionText::dogru, kMaxAnswerLength, true},
    {"y1", &SuggestionText::y1, kMaxAnswerLength, false},
    {"y2", &SuggestionText::y2, kMaxAnswerLength, false},
    {"y3", &SuggestionText::y3, kMaxAnswerLength, false},
};

}  // namespace

void handleSuggestion(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    if (!ctx.suggestLimiter.allow(req.http.remoteAddress)) {
        return replyText(res, 429, "too many requests");
    }
    SuggestionText text;
    for (const Field& field : kFields) {
        const auto value = req.query.get(field.key);
        if (field.required && (!value || value->empty())) {
            return replyText(res, 400, std::string("missing ") + field.key);
        }
        if (!value) {
            continue;
        }
        if (!isValidUtf8(*value)) {
            return replyText(res, 400, std::string(field.key) + " is not UTF-8");
        }
        if (codePointCount(*value) > field.maxLength) {
            return replyText(res, 400, std::string(field.key) + " too long");
        }
        text.*field.member = *value;
    }
    const auto hash = req.query.get("hash");
    if (!hash) {
        return replyText(res, 400, "missing hash");
    }
    if (!signatureMatches(text.dogru, ctx.signingKey, *hash)) {
        return replyText(res, 403, "bad signature");
    }
    ctx.storage.addSuggestion(req.app, text);
    replyText(res, 200, "ok");
}

}  // namespace velora::quiz_server
