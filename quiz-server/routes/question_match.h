#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// How alike two questions read, from 0 to 1: the share of the words of both
// (folded as Turkish folds them) that the other question also has, a word
// with a suffix counting as its stem (çalgıyı as çalgı), for words of four
// letters and more, as shorter ones begin too many others.
double questionSimilarity(std::string_view a, std::string_view b);

// From this similarity up a suggestion is marked as resembling a question:
// three words in four alike, so a question asked again with one word of four
// changed is marked, and one that differs in its subject ("annesi" for
// "babası" in a three-word question) is not. The mark only informs the
// maintainer; players still moderate a suggestion that merely resembles one.
inline constexpr double kResemblanceThreshold = 0.75;

// A question a suggestion is checked against.
struct KnownQuestion {
    ResemblanceSource source;
    int id = 0;
    std::string soru;
};

// The known question the suggestion's question resembles most, from the
// threshold up, an exact match after folding first; nothing when none does.
std::optional<Resemblance> closestQuestion(std::string_view soru,
                                           const std::vector<KnownQuestion>& known);

// The built-in bank's questions, numbered from 1 in the bank's order.
const std::vector<KnownQuestion>& builtInQuestions();

}  // namespace velora::quiz_server
