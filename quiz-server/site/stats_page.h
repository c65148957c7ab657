#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

inline constexpr std::string_view kStatsPath = "/maintainer/stats";

// One question's sums with its text, empty when the question is no longer known.
struct AnsweredQuestion {
    QuestionStats stats;
    std::string soru;
};

// The orders the page offers, named in its `sort` parameter.
enum class StatsOrder { Answers, RightRate, MeanTime };

// The order a `sort` value names; the most answered first for any other.
StatsOrder statsOrderNamed(std::string_view name);

// Each question's answers, right-rate and mean time, in `order` (the
// hardest, the slowest, the most answered first), each column's heading a
// link to its order. Texts are escaped; the page holds no script.
std::string statsPage(std::string_view app, std::vector<AnsweredQuestion> questions,
                      StatsOrder order);

}  // namespace velora::quiz_server
