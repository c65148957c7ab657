#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora::leaderboard {

// Appends the entry's name and score, each followed by a line feed, to the
// two columns, so that line k of one column belongs to line k of the other.
// An entry of fewer than two fields (no comma in it) is not a name and a
// score and adds nothing: it returns false.
bool appendEntry(const std::vector<std::string_view>& fields, std::string& names,
                 std::string& scores);

}  // namespace velora::leaderboard
