#pragma once

#include <string>
#include <string_view>

namespace velora::community {

// The app whose board takes the scores of the game of published questions.
inline std::string communityAppOf(std::string_view app) {
    return std::string(app) + "-topluluk";
}

}  // namespace velora::community
