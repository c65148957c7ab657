// The longest board a quiz server sends must fit under the reply cap of
// both of the game's clients (the browser's takes the same options), or the
// leaderboard of a full server fails as a lost connection does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http/curl_http_client.h"
#include "protocol/board_reply.h"
#include "protocol/limits.h"

namespace velora {
namespace {

TEST(BoardFitsTheCap, TheLongestBoardOfTheLongestNamesIsTakenWhole) {
    // Every character of the name at the longest UTF-8 takes: four bytes.
    std::string longestName;
    for (std::size_t i = 0; i < protocol::kMaxNameLength; ++i) {
        longestName += "\xF0\x9F\x98\x80";
    }
    const std::vector<protocol::BoardEntry> board(
        protocol::kMaxBoardLength, protocol::BoardEntry{longestName, protocol::kMaxScore});
    const std::string reply = protocol::formatBoard(board);
    const std::size_t cap = platform::CurlHttpOptions{}.maxBodyBytes;
    EXPECT_LE(reply.size(), cap) << "the cap must be above the longest board";
    // The cap is not so far above that an endless reply could take much more
    // memory than a full board.
    EXPECT_LE(cap, 2 * reply.size());
}

}  // namespace
}  // namespace velora
