#include "quiz-server/routes/review_routes.h"

#include <boost/beast/core/string.hpp>

#include <map>
#include <string>

#include "protocol/question_key.h"
#include "quiz-server/http/query_text.h"
#include "quiz-server/routes/question_match.h"
#include "quiz-server/routes/question_text.h"
#include "quiz-server/routes/text_checks.h"
#include "quiz-server/site/review_page.h"
#include "quiz-server/site/stats_page.h"
#include "quiz-server/site/web_pages.h"
#include "text/ascii.h"

namespace velora::quiz_server {
namespace {

void page(HttpReply& res, int status, std::string_view title, std::string_view message) {
    res.status = status;
    res.body = messagePage(title, message);
    addPageHeaders(res);
}

constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

bool isForm(std::string_view contentType) {
    const std::string_view type = contentType.substr(0, contentType.find(';'));
    return boost::beast::iequals(text::trimBlanks(type), kFormType);
}

// Every question a key may name, by its key: the built-in ones and the
// app's approved suggestions.
std::map<std::string, std::string, std::less<>> questionTexts(
    const std::vector<ReviewedQuestion>& queue) {
    std::map<std::string, std::string, std::less<>> texts;
    for (const KnownQuestion& question : builtInQuestions()) {
        texts.emplace(protocol::builtInQuestionKey(question.soru), question.soru);
    }
    for (const ReviewedQuestion& question : queue) {
        texts.emplace(protocol::publishedQuestionKey(question.id), question.text.soru);
    }
    return texts;
}

}  // namespace

void showStats(Storage& storage, std::string_view app, std::string_view sort, HttpReply& res) {
    const auto texts = questionTexts(storage.reviewQueue(app));
    std::vector<AnsweredQuestion> questions;
    for (QuestionStats& stats : storage.answerStats(app)) {
        const auto text = texts.find(stats.questionKey);
        questions.push_back({std::move(stats), text == texts.end() ? "" : text->second});
    }
    res.status = 200;
    res.body = statsPage(app, std::move(questions), statsOrderNamed(sort));
    addPageHeaders(res);
}

bool fromOwnOrigin(const HttpRequest& req) {
    if (req.origin.empty() || req.host.empty()) {
        return false;
    }
    const std::string own = (req.secure ? "https://" : "http://") + req.host;
    return boost::beast::iequals(req.origin, own);
}

void showReview(Storage& storage, std::string_view app, HttpReply& res) {
    const auto queue = storage.reviewQueue(app);
    const auto texts = questionTexts(queue);
    std::vector<ReportedQuestion> reported;
    for (QuestionReports& reports : storage.reports(app)) {
        const auto text = texts.find(reports.questionKey);
        reported.push_back({std::move(reports), text == texts.end() ? "" : text->second});
    }
    res.status = 200;
    res.body =
        reviewPage(app, queue, storage.heldRepeats(app), reported, storage.reviewDecisions(app, 0));
    addPageHeaders(res);
}

void takeReviewDecision(Storage& storage, std::string_view app, const HttpRequest& req,
                        HttpReply& res) {
    if (!isForm(req.contentType)) {
        return page(res, 415, "Hatalı istek", "Karar bir form olarak gönderilmeli.");
    }
    const auto parsed = Query::parse(req.body);
    const Query* form = std::get_if<Query>(&parsed);
    const auto idText = form ? form->get("id") : std::nullopt;
    const auto actionText = form ? form->get("action") : std::nullopt;
    const auto id = idText ? parseInt32(*idText) : std::nullopt;
    const auto action = actionText ? reviewActionFrom(*actionText) : std::nullopt;
    if (!id || !action) {
        return page(res, 400, "Hatalı istek", "Formda soru numarası ya da karar eksik.");
    }
    const int question = id.value_or(0);
    SuggestionText edited;
    if (*action == ReviewAction::Edit) {
        const std::pair<const char*, std::string SuggestionText::*> kFields[] = {
            {"soru", &SuggestionText::soru}, {"dogru", &SuggestionText::dogru},
            {"y1", &SuggestionText::y1},     {"y2", &SuggestionText::y2},
            {"y3", &SuggestionText::y3},
        };
        for (const auto& [key, member] : kFields) {
            edited.*member = std::string(form->get(key).value_or(""));
        }
        if (const auto problem = questionTextProblem(edited)) {
            return page(res, 400, "Yayımlanmadı", "Düzenlenen metin geçersiz: " + *problem + ".");
        }
    }
    switch (storage.decide(app, question, *action, edited)) {
        case ReviewOutcome::Done:
            page(res, 303, "Kaydedildi", "Karar kaydedildi.");
            res.headers.emplace_back("Location", std::string(kReviewPath) +
                                                     "?app=" + std::string(app) + "#q" +
                                                     std::to_string(question));
            return;
        case ReviewOutcome::UnknownQuestion:
            return page(res, 404, "Soru yok", "Bu numarada onaylanmış bir öneri yok.");
        case ReviewOutcome::NotAllowed:
            break;
    }
    page(res, 409, "Karar verilemedi",
         "Soru bu kararın verilebileceği durumda değil; sayfayı yenileyip yeniden bakın.");
}

}  // namespace velora::quiz_server
