#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velora::protocol {

// The players' published questions are played as a game of their own, whose
// scores go to a board of their own: the app named after the one the
// questions were suggested to, with this suffix.
inline constexpr std::string_view kCommunityAppSuffix = "-topluluk";

std::string communityAppOf(std::string_view app);

// The app whose published questions a community app plays, or nullopt when
// `app` is not a community app.
std::optional<std::string_view> questionsAppOf(std::string_view app);

}  // namespace velora::protocol
