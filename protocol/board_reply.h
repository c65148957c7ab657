#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora::protocol {

// The leaderboard reply: entries separated by "|", each entry's fields by ",";
// the first field is the name, the second the score, later ones are ignored.
inline constexpr char kEntrySeparator = '|';
inline constexpr char kFieldSeparator = ',';

struct BoardEntry {
    std::string name;
    int score = 0;
};

// A name as it may appear on the board: each separator and every line end
// (CR, LF, VT, FF, NEL, U+2028, U+2029) becomes a blank, because the game
// shows one line for each entry.
std::string boardSafeName(std::string_view name);

// "name,score|name,score", no trailing "|"; the empty text for an empty board.
std::string formatBoard(const std::vector<BoardEntry>& entries);

// The text cut at every separator into `pieces`, which is emptied first;
// empty pieces are kept: "" gives one empty piece and "a|" gives "a" and "".
// The pieces are views of the text, which must outlive them: a reply is cut
// without a copy of any part of it, into a list kept from one cut to the next.
void splitKeepingEmpty(std::string_view text, char separator,
                       std::vector<std::string_view>& pieces);

// Cuts a text into the pieces splitKeepingEmpty gives, a number of them at a
// time, so a long reply can be read over several frames without a list of
// all its pieces.
class PieceCutter {
  public:
    PieceCutter(std::string_view text, char separator) : rest_(text), separator_(separator) {}

    // The next pieces, at most `most` of them (at least one), into `pieces`,
    // which is emptied first; false, with `pieces` empty, once every piece
    // has been given.
    bool next(std::size_t most, std::vector<std::string_view>& pieces);

  private:
    std::string_view rest_;
    char separator_;
    bool done_ = false;
};

}  // namespace velora::protocol
