/*
 * Carries the colour of an answer's label over to its card. A change of the label ends the
 * component's sleep, and lateUpdate then sets the face, the letter and the marks of every result
 * in one pass, so going back to no result needs no code of its own.
 */
#include "app/looks/answer_mark.h"

#include "platform/object.h"
#include "platform/widgets.h"

namespace velora::app::looks {

AnswerMark::AnswerMark(const platform::TextLabel& label, platform::Button& card,
                       platform::Color face, platform::Object& letter, std::vector<Result> results)
    : label_(label), card_(card), face_(face), letter_(letter), results_(std::move(results)) {
    label.wakeOnChange(*this);
}

void AnswerMark::lateUpdate() {
    // Most frames change nothing of the label; it wakes this when it changes.
    sleep();
    if (followed_ == label_.revision()) {
        return;
    }
    followed_ = label_.revision();
    const Result* shown = nullptr;
    // The search runs to the end: of two results with the same ink, the later one wins.
    for (const Result& result : results_) {
        if (result.ink == label_.color()) {
            shown = &result;
        }
    }
    card_.setFace(shown == nullptr ? face_ : shown->face);
    letter_.setActive(shown == nullptr);
    for (const Result& result : results_) {
        for (platform::Object* mark : result.marks) {
            mark->setActive(&result == shown);
        }
    }
}

}  // namespace velora::app::looks
