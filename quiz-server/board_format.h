#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiz-server/storage.h"

namespace velora::quiz_server {

// A name as it may appear on the board: ',' and '|' separate fields and entries
// there, and the game splits lines, so each of those and every line end
// (CR, LF, VT, FF, NEL, U+2028, U+2029) becomes a blank.
std::string boardSafeName(std::string_view name);

// "name,score|name,score", no trailing '|'; the empty text for an empty board.
std::string formatBoard(const std::vector<BoardEntry>& entries);

}  // namespace velora::quiz_server
