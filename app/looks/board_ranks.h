#pragma once

#include <cstdint>

#include "platform/component.h"

namespace velora::platform {
class TextLabel;
}

namespace velora::app {
class PlayerNotes;
}

namespace velora::app::looks {

// The rank beside each row of the leaderboard, and a mark beside the rows
// of the name this player last sent with a score: two columns that pair
// with the name column line for line, written again whenever the names
// change. `ranks` holds the others' ranks, `own` the marked ones, each with
// an empty line where the other has one, so each can have its colour. The
// controller's columns stay as it wrote them.
class BoardRanks final : public platform::Component {
  public:
    // The notes may be null: nothing is marked then.
    BoardRanks(const platform::TextLabel& names, platform::TextLabel& ranks,
               platform::TextLabel& own, const PlayerNotes* notes);

    void lateUpdate() override;

  private:
    const platform::TextLabel& names_;
    platform::TextLabel& ranks_;
    platform::TextLabel& own_;
    const PlayerNotes* notes_;
    std::uint64_t written_ = 0;
};

}  // namespace velora::app::looks
