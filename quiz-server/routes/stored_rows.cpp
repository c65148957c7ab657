#include "quiz-server/routes/stored_rows.h"

#include <utility>

#include "protocol/endpoints.h"
#include "protocol/limits.h"
#include "text/utf8.h"

namespace velora::quiz_server {
namespace {

std::optional<std::string> textRefusal(std::string_view what, std::string_view text,
                                       std::size_t maxLength, bool required) {
    if (required && text.empty()) {
        return "empty " + std::string(what);
    }
    if (!text::isValidUtf8(text)) {
        return std::string(what) + " is not UTF-8";
    }
    if (text::containsControlCharacter(text)) {
        return std::string(what) + " has a control character";
    }
    if (text::codePointCount(text) > maxLength) {
        return std::string(what) + " too long";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> nameRefusal(std::string_view name) {
    return textRefusal("name", name, protocol::kMaxNameLength, true);
}

std::optional<std::string> suggestionRefusal(const SuggestionText& text) {
    const std::pair<std::string_view, const std::string*> answers[] = {
        {protocol::kDogruKey, &text.dogru},
        {protocol::kY1Key, &text.y1},
        {protocol::kY2Key, &text.y2},
        {protocol::kY3Key, &text.y3},
    };
    if (auto refusal =
            textRefusal(protocol::kSoruKey, text.soru, protocol::kMaxQuestionLength, true)) {
        return refusal;
    }
    for (const auto& [key, answer] : answers) {
        if (auto refusal =
                textRefusal(key, *answer, protocol::kMaxAnswerLength, key == protocol::kDogruKey)) {
            return refusal;
        }
    }
    return std::nullopt;
}

bool isStorableScore(long long score) {
    return score >= 0 && score <= protocol::kMaxScore;
}

}  // namespace velora::quiz_server
