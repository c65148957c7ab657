#include "quiz-server/routes/stats_route.h"

#include <algorithm>
#include <set>

#include "protocol/endpoints.h"
#include "protocol/question_key.h"
#include "quiz-server/http/reply.h"
#include "quiz-server/routes/question_match.h"
#include "quiz-server/routes/text_checks.h"

namespace velora::quiz_server {
namespace {

constexpr std::size_t kMaxKeyBytes = 40;

std::optional<AnswerOutcome> outcomeOf(std::string_view letter) {
    if (letter.size() != 1) {
        return std::nullopt;
    }
    switch (letter[0]) {
        case protocol::kRightAnswer:
            return AnswerOutcome::Right;
        case protocol::kWrongAnswer:
            return AnswerOutcome::Wrong;
        case protocol::kTimedOutAnswer:
            return AnswerOutcome::TimedOut;
        default:
            return std::nullopt;
    }
}

std::optional<AnswerStat> parseAnswer(std::string_view entry) {
    const auto first = entry.find(':');
    const auto second = entry.find(':', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view key = entry.substr(0, first);
    const auto outcome = outcomeOf(entry.substr(first + 1, second - first - 1));
    const auto seconds = parseDigits(entry.substr(second + 1), 3);
    if (key.empty() || key.size() > kMaxKeyBytes || !outcome || !seconds ||
        *seconds > protocol::kMaxAnswerSeconds) {
        return std::nullopt;
    }
    return AnswerStat{std::string(key), *outcome, static_cast<int>(*seconds)};
}

std::set<std::string, std::less<>> knownKeys(Storage& storage, std::string_view app) {
    std::set<std::string, std::less<>> keys;
    for (const KnownQuestion& question : builtInQuestions()) {
        keys.insert(protocol::builtInQuestionKey(question.soru));
    }
    for (const PublishedQuestion& question : storage.questionFeed(app).questions) {
        keys.insert(protocol::publishedQuestionKey(question.id));
    }
    return keys;
}

}  // namespace

std::optional<std::vector<AnswerStat>> parseAnswers(std::string_view text) {
    std::vector<AnswerStat> answers;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto answer = parseAnswer(text.substr(0, comma));
        if (!answer || answers.size() == protocol::kMaxAnswersPerGame ||
            std::any_of(answers.begin(), answers.end(), [&](const AnswerStat& seen) {
                return seen.questionKey == answer->questionKey;
            })) {
            return std::nullopt;
        }
        answers.push_back(*answer);
        if (comma == std::string_view::npos) {
            return answers;
        }
        text.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

void handleStats(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    if (!ctx.statsLimiter->allow(req.http.clientKey)) {
        return replyText(res, 429, "too many requests");
    }
    const auto text = req.query.get(protocol::kAnswersKey);
    if (!text) {
        return replyText(res, 400, "missing cevaplar");
    }
    auto answers = parseAnswers(*text);
    if (!answers) {
        return replyText(res, 400, "bad cevaplar");
    }
    const auto known = knownKeys(ctx.storage, req.app);
    std::erase_if(*answers,
                  [&](const AnswerStat& answer) { return !known.contains(answer.questionKey); });
    if (!answers->empty()) {
        ctx.storage.addAnswerStats(req.app, *answers);
    }
    replyText(res, 200, "ok");
}

}  // namespace velora::quiz_server
