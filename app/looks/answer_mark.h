#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"

namespace velora::platform {
class Button;
class Object;
class TextLabel;
}  // namespace velora::platform

namespace velora::app::looks {

// Shows an answer's result on its whole card, not only in its label's
// colour: while the label has the colour of a result, the card takes that
// result's face and its marks show (a check, a cross, a rim), and the
// card's letter makes way for them. So a result reads without telling red
// from green. It follows the colour the game controller gives the label,
// late in the frame, and changes nothing the controller reads.
class AnswerMark final : public platform::Component {
  public:
    struct Result {
        // The label colour that tells this result.
        platform::Color ink;
        platform::Color face;
        // Shown while the result is; hidden otherwise.
        std::vector<platform::Object*> marks;
    };

    // All of them on the card's screen; the card's face when no result shows.
    AnswerMark(const platform::TextLabel& label, platform::Button& card, platform::Color face,
               platform::Object& letter, std::vector<Result> results);

    void lateUpdate() override;

  private:
    const platform::TextLabel& label_;
    platform::Button& card_;
    platform::Color face_;
    platform::Object& letter_;
    std::vector<Result> results_;
    // The label's revision when the card last followed it: most frames
    // change nothing of it.
    std::optional<std::uint64_t> followed_;
};

}  // namespace velora::app::looks
