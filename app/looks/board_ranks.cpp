#include "app/looks/board_ranks.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/notes/player_notes.h"
#include "platform/widgets.h"

namespace velora::app::looks {
namespace {

constexpr std::string_view kOwnMark = "★ ";

// Rows ranked in one frame: a board of 100,000 entries takes ten.
constexpr std::size_t kRowsPerFrame = 10000;

}  // namespace

BoardRanks::BoardRanks(const platform::TextLabel& names, platform::TextLabel& ranks,
                       platform::TextLabel& own, const PlayerNotes* notes)
    : names_(names), ranks_(ranks), own_(own), notes_(notes) {}

void BoardRanks::lateUpdate() {
    if (names_.revision() != written_) {
        written_ = names_.revision();
        ownName_ = notes_ == nullptr ? "" : notes_->lastNameOnTheBoard();
        ranking_ = true;
        at_ = 0;
        rank_ = 1;
        rankLines_.clear();
        ownLines_.clear();
    }
    if (!ranking_) {
        return;
    }
    // Each name ends with a line feed; what follows the last one is no row.
    const std::string_view names = names_.text();
    for (std::size_t row = 0; row < kRowsPerFrame; ++row) {
        const std::size_t end = names.find('\n', at_);
        if (end == std::string_view::npos) {
            ranking_ = false;
            ranks_.setText(std::exchange(rankLines_, {}));
            own_.setText(std::exchange(ownLines_, {}));
            return;
        }
        const std::string number = std::to_string(rank_) + ".";
        const bool mine = !ownName_.empty() && names.substr(at_, end - at_) == ownName_;
        rankLines_ += (mine ? "" : number) + "\n";
        ownLines_ += (mine ? std::string(kOwnMark) + number : "") + "\n";
        at_ = end + 1;
        ++rank_;
    }
}

}  // namespace velora::app::looks
