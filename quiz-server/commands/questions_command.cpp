#include "quiz-server/commands/questions_command.h"

#include <algorithm>
#include <stdexcept>

#include "quiz-server/routes/question_text.h"

namespace velora::quiz_server {
namespace {

std::string textLines(const SuggestionText& text) {
    return "  soru:  " + text.soru + "\n  dogru: " + text.dogru + "\n  y1:    " + text.y1 +
           "\n  y2:    " + text.y2 + "\n  y3:    " + text.y3 + "\n";
}

std::optional<ReviewedQuestion> findQuestion(Storage& storage, std::string_view app, int id) {
    auto queue = storage.reviewQueue(app);
    const auto it = std::find_if(queue.begin(), queue.end(),
                                 [id](const ReviewedQuestion& q) { return q.id == id; });
    if (it == queue.end()) {
        return std::nullopt;
    }
    return *it;
}

// "bank 12", "published 7 (exact)": what a suggestion resembles.
std::string resemblanceText(const Resemblance& r) {
    return std::string(resemblanceSourceName(r.source)) + " " + std::to_string(r.id) +
           (r.exact ? " (exact)" : "");
}

std::string list(Storage& storage, std::string_view app) {
    std::string out;
    for (const ReviewedQuestion& question : storage.reviewQueue(app)) {
        out += std::to_string(question.id) + "\t" + reviewStateName(question.state) + "\t" +
               question.text.soru +
               (question.resembles ? "\tresembles " + resemblanceText(*question.resembles) : "") +
               "\n";
    }
    return out.empty() ? "no approved suggestions\n" : out;
}

std::string show(Storage& storage, std::string_view app, const ReviewedQuestion& question) {
    std::string out = std::to_string(question.id) + " " + reviewStateName(question.state) + "\n" +
                      textLines(question.text) +
                      (question.resembles ? "resembles " + resemblanceText(*question.resembles) +
                                                ": " + question.resembles->soru + "\n"
                                          : "") +
                      "decisions:\n";
    const auto decisions = storage.reviewDecisions(app, question.id);
    for (const ReviewDecision& decision : decisions) {
        out += "  " + std::to_string(decision.decidedAt) + " " + reviewActionName(decision.action) +
               "\n";
    }
    if (decisions.empty()) {
        out += "  none\n";
    }
    return out;
}

SuggestionText edited(SuggestionText text, const QuestionEdits& edits) {
    for (const auto& [field, value] : edits) {
        std::string* target = field == "soru"    ? &text.soru
                              : field == "dogru" ? &text.dogru
                              : field == "y1"    ? &text.y1
                              : field == "y2"    ? &text.y2
                              : field == "y3"    ? &text.y3
                                                 : nullptr;
        if (!target) {
            throw std::runtime_error("no field " + field + " to edit");
        }
        *target = value;
    }
    if (const auto problem = questionTextProblem(text)) {
        throw std::runtime_error("not published: " + *problem);
    }
    return text;
}

}  // namespace

std::string runQuestionsCommand(Storage& storage, std::string_view app, std::string_view action,
                                int id, const QuestionEdits& edits) {
    if (action == "list") {
        return list(storage, app);
    }
    const auto question = findQuestion(storage, app, id);
    if (!question) {
        throw std::runtime_error("no approved suggestion " + std::to_string(id) + " in " +
                                 std::string(app));
    }
    if (action == "show") {
        return show(storage, app, *question);
    }
    const auto chosen = reviewActionFrom(action);
    if (!chosen) {
        throw std::runtime_error("no such action: " + std::string(action));
    }
    const SuggestionText text =
        *chosen == ReviewAction::Edit ? edited(question->text, edits) : question->text;
    switch (storage.decide(app, id, *chosen, text)) {
        case ReviewOutcome::Done:
            return std::string(reviewActionName(*chosen)) + ": done\n";
        case ReviewOutcome::UnknownQuestion:
            throw std::runtime_error("no approved suggestion " + std::to_string(id));
        case ReviewOutcome::NotAllowed:
            break;
    }
    throw std::runtime_error(std::string("cannot ") + reviewActionName(*chosen) + " a question " +
                             reviewStateName(question->state));
}

}  // namespace velora::quiz_server
