#pragma once

#include <string_view>

namespace velora::protocol {

// questions.php's reply: a JSON object with the feed's version (a number that
// grows whenever a question enters or leaves the feed) and its questions, in
// the order they were suggested. Each question carries the id the server
// knows it by, its texts under the suggestion's own keys (kSoruKey ...
// kY3Key, the right answer under kDogruKey) and when it was published, in
// Unix seconds. The reply has a strong ETag; sending it back in
// If-None-Match gets 304 while the feed stays the same.
inline constexpr std::string_view kFeedVersionKey = "version";
inline constexpr std::string_view kFeedQuestionsKey = "questions";
inline constexpr std::string_view kPublishedAtKey = "published_at";

}  // namespace velora::protocol
