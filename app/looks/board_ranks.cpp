#include "app/looks/board_ranks.h"

#include <string>
#include <string_view>

#include "app/notes/player_notes.h"
#include "platform/widgets.h"

namespace velora::app::looks {
namespace {

constexpr std::string_view kOwnMark = "★ ";

}  // namespace

BoardRanks::BoardRanks(const platform::TextLabel& names, platform::TextLabel& ranks,
                       platform::TextLabel& own, const PlayerNotes* notes)
    : names_(names), ranks_(ranks), own_(own), notes_(notes) {}

void BoardRanks::lateUpdate() {
    if (names_.revision() == written_) {
        return;
    }
    written_ = names_.revision();
    const std::string ownName = notes_ == nullptr ? "" : notes_->lastNameOnTheBoard();
    std::string ranks;
    std::string own;
    // Each name ends with a line feed; what follows the last one is no row.
    std::string_view rest = names_.text();
    for (int rank = 1;; ++rank) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            break;
        }
        const std::string number = std::to_string(rank) + ".";
        const bool mine = !ownName.empty() && rest.substr(0, end) == ownName;
        ranks += (mine ? "" : number) + "\n";
        own += (mine ? std::string(kOwnMark) + number : "") + "\n";
        rest.remove_prefix(end + 1);
    }
    ranks_.setText(std::move(ranks));
    own_.setText(std::move(own));
}

}  // namespace velora::app::looks
