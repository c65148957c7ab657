#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora::server {

// The leaderboard reply: entries separated by "|", each entry's fields by ",";
// the first field is the name, the second the score, later ones are ignored.
inline constexpr char kEntrySeparator = '|';
inline constexpr char kFieldSeparator = ',';

// The text cut at every separator, empty pieces kept: "" gives one empty
// piece and "a|" gives "a" and "".
std::vector<std::string> splitKeepingEmpty(std::string_view text, char separator);

// Appends the entry's name and score, each followed by a line feed, to the
// two columns, so that line k of one column belongs to line k of the other.
// An entry of fewer than two fields (no comma in it) is not a name and a
// score and adds nothing: it returns false.
bool appendEntry(const std::vector<std::string>& fields, std::string& names, std::string& scores);

}  // namespace velora::server
