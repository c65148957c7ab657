#pragma once

#include <cstdint>
#include <optional>

#include "platform/component.h"

namespace velora::platform {
class TextLabel;
}

namespace velora::app::looks {

// Shows a score counting up to its new value instead of jumping to it. The
// label the game writes keeps its text and is hidden; this component copies
// its number, counted over a short time on the game clock, into the label
// drawn in its place. A text that is no whole number is copied as it is.
class CountUp final : public platform::Component {
  public:
    // `written` is hidden here; both labels are on the component's screen.
    CountUp(platform::TextLabel& written, platform::TextLabel& shown, double seconds);

    void lateUpdate() override;

  private:
    const platform::TextLabel& written_;
    platform::TextLabel& shown_;
    double seconds_;
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
    double startedAt_ = 0;
    // The written label's revision when the shown one last reached its
    // text: until it changes, there is nothing to count.
    std::optional<std::uint64_t> reached_;
    // The written label's revision when its number was last read.
    std::optional<std::uint64_t> parsed_;
};

}  // namespace velora::app::looks
