/*
 * Adds one row to two parallel text columns, checking the field count first so their line counts
 * stay equal.
 */
#include "leaderboard/board_columns.h"

namespace velora::leaderboard {

bool appendEntry(const std::vector<std::string_view>& fields, std::string& names,
                 std::string& scores) {
    if (fields.size() < 2) {
        return false;
    }
    names += fields[0];
    names += '\n';
    scores += fields[1];
    scores += '\n';
    return true;
}

}  // namespace velora::leaderboard
