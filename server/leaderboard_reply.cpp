/*
 * Cuts reply text into pieces and collects entries into two parallel text columns.
 */
#include "server/leaderboard_reply.h"

namespace velora::server {

std::vector<std::string> splitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    while (true) {
        const std::size_t at = text.find(separator);
        // With no separator left, `at` is npos and substr takes the whole rest, so the last piece
        // is added before returning.
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

bool appendEntry(const std::vector<std::string>& fields, std::string& names, std::string& scores) {
    if (fields.size() < 2) {
        return false;
    }
    names += fields[0];
    names += '\n';
    scores += fields[1];
    scores += '\n';
    return true;
}

}  // namespace velora::server
