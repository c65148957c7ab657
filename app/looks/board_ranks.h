#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
// controller's columns stay as it wrote them. A long board is ranked over
// a few frames, so that none of them breaks its budget; the two columns are
// written together once every row has its rank.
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
    // The ranking under way: where in the names the next row starts, its
    // rank, and the columns so far.
    bool ranking_ = false;
    std::size_t at_ = 0;
    int rank_ = 1;
    std::string ownName_;
    std::string rankLines_;
    std::string ownLines_;
};

}  // namespace velora::app::looks
