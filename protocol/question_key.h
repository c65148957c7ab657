#pragma once

#include <string>
#include <string_view>

namespace velora::protocol {

// How a report names the question it is about. A built-in question goes by
// its text, so the key stays while other rows of the bank change around it;
// a published question goes by its id in the question feed.
std::string builtInQuestionKey(std::string_view questionText);
std::string publishedQuestionKey(int id);

// The prefixes that tell the two kinds apart.
inline constexpr std::string_view kBuiltInKeyPrefix = "b-";
inline constexpr std::string_view kPublishedKeyPrefix = "p-";

}  // namespace velora::protocol
