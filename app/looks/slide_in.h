#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace velora::platform {
class TextLabel;
}

namespace velora::app::looks {

// Groups of objects that slide in from the right, one after another, each
// time a label shows a new text: the answer cards of a new question. Only
// where they are drawn moves; they take presses all the while, and nothing
// the game reads changes.
class SlideIn final : public platform::Component {
  public:
    struct Timing {
        float distance = 60;
        double seconds = 0.28;
        // From one group's start to the next one's.
        double stagger = 0.05;
    };

    // Every object of a group moves together with the objects below it; all
    // are on the component's screen.
    SlideIn(const platform::TextLabel& trigger,
            const std::vector<std::vector<platform::Object*>>& groups, Timing timing);

    void start() override;
    void lateUpdate() override;
    // Takes where the objects are now as where they come to rest: they were
    // laid out anew, as on a turn of the phone, and any still on their way
    // go on from there.
    void rest();

  private:
    struct Placed {
        platform::Object* object;
        platform::Rect rect;
    };
    // A group's objects lie side by side in placed_, from first to last.
    struct Group {
        std::size_t first;
        std::size_t last;
        // How far along the last frame placed them; below 0 before the first.
        float placedAlong = -1;
    };

    const platform::TextLabel& trigger_;
    std::vector<Placed> placed_;
    std::vector<Group> groups_;
    Timing timing_;
    std::string shownText_;
    // The trigger's revision when its text was last compared.
    std::uint64_t seenRevision_ = 0;
    double startedAt_ = -1;
    // The clock's time the objects were last placed for.
    double placedAt_ = -1;
};

}  // namespace velora::app::looks
