#pragma once

#include <string>
#include <string_view>

namespace velora::protocol {

// addscore.php replies the player's place on the board in decimal digits, or
// this when the score is recorded but not on the board.
inline constexpr std::string_view kNotPlacedReply = "0";

inline std::string placeReply(int place) {
    return place == 0 ? std::string(kNotPlacedReply) : std::to_string(place);
}

// An accepted vote's reply ends in this; no refusal's does.
inline constexpr std::string_view kVoteAccepted = "ok!";

}  // namespace velora::protocol
