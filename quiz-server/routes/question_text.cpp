#include "quiz-server/routes/question_text.h"

#include <cstddef>

#include "protocol/limits.h"
#include "text/utf8.h"

namespace velora::quiz_server {
namespace {

struct Field {
    const char* name;
    std::string SuggestionText::*member;
    std::size_t maxLength;
};

constexpr Field kFields[] = {
    {"soru", &SuggestionText::soru, protocol::kMaxQuestionLength},
    {"dogru", &SuggestionText::dogru, protocol::kMaxAnswerLength},
    {"y1", &SuggestionText::y1, protocol::kMaxAnswerLength},
    {"y2", &SuggestionText::y2, protocol::kMaxAnswerLength},
    {"y3", &SuggestionText::y3, protocol::kMaxAnswerLength},
};

}  // namespace

std::optional<std::string> questionTextProblem(const SuggestionText& text) {
    for (const Field& field : kFields) {
        const std::string& value = text.*field.member;
        if (!text::isValidUtf8(value)) {
            return std::string(field.name) + " is not UTF-8";
        }
        if (text::containsControlCharacter(value)) {
            return std::string(field.name) + " has a control character";
        }
        if (text::codePointCount(value) > field.maxLength) {
            return std::string(field.name) + " is too long";
        }
    }
    // A question in play is asked with four choices; an edit is the
    // maintainer's chance to fill in one the player left out.
    for (const Field& field : kFields) {
        if ((text.*field.member).empty()) {
            return std::string(field.name) + " is empty";
        }
    }
    return std::nullopt;
}

}  // namespace velora::quiz_server
