#include "quiz-server/routes/report_route.h"

#include <algorithm>

#include "protocol/endpoints.h"
#include "protocol/question_key.h"
#include "quiz-server/http/reply.h"
#include "quiz-server/routes/question_match.h"
#include "quiz-server/routes/text_checks.h"

namespace velora::quiz_server {
namespace {

bool isBuiltInKey(std::string_view key) {
    const auto& bank = builtInQuestions();
    return std::any_of(bank.begin(), bank.end(), [key](const KnownQuestion& question) {
        return protocol::builtInQuestionKey(question.soru) == key;
    });
}

bool isPublished(Storage& storage, std::string_view app, int id) {
    const auto questions = storage.questionFeed(app).questions;
    return std::any_of(questions.begin(), questions.end(),
                       [id](const PublishedQuestion& question) { return question.id == id; });
}

}  // namespace

void handleReport(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    if (!ctx.reportLimiter->allow(req.http.clientKey)) {
        return replyText(res, 429, "too many requests");
    }
    const auto key = req.query.get(protocol::kQuestionKeyKey);
    if (!key) {
        return replyText(res, 400, "missing key");
    }
    const auto reasonText = req.query.get(protocol::kReasonKey);
    const auto reason = reasonText ? reportReasonFrom(*reasonText) : std::nullopt;
    if (!reason) {
        return replyText(res, 400, "bad neden");
    }
    Report report{std::string(*key), req.http.clientKey, *reason, 0, ctx.settings.reportsToReview};
    if (key->starts_with(protocol::kPublishedKeyPrefix)) {
        const auto id = parseInt32(key->substr(protocol::kPublishedKeyPrefix.size()));
        if (!id || *id <= 0 || protocol::publishedQuestionKey(*id) != *key) {
            return replyText(res, 400, "bad key");
        }
        // Only a question in play can be reported, so the table holds no
        // key that names nothing.
        if (!isPublished(ctx.storage, req.app, *id)) {
            return replyText(res, 404, "unknown question");
        }
        report.publishedId = *id;
    } else if (!key->starts_with(protocol::kBuiltInKeyPrefix)) {
        return replyText(res, 400, "bad key");
    } else if (!isBuiltInKey(*key)) {
        return replyText(res, 404, "unknown question");
    }
    ctx.storage.report(req.app, report);
    replyText(res, 200, "ok");
}

}  // namespace velora::quiz_server
