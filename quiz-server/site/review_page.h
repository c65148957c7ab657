#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// The path of the review page; its forms post back to it.
inline constexpr std::string_view kReviewPath = "/maintainer/questions";

// A reported question with its text as players see it; empty when the
// question is no longer known.
struct ReportedQuestion {
    QuestionReports reports;
    std::string soru;
};

// The app's approved suggestions under review, each with the decisions it
// may take as forms that post to kReviewPath and the question it resembles,
// the suggestions held back as exact repeats, the players' reports, and the
// audit trail below.
// Every text from the database is escaped; the page holds no script.
std::string reviewPage(std::string_view app, const std::vector<ReviewedQuestion>& queue,
                       const std::vector<ReviewedQuestion>& repeats,
                       const std::vector<ReportedQuestion>& reported,
                       const std::vector<ReviewDecision>& decisions);

// A time as the audit trail shows it: "2027-01-04 21:20:05 UTC".
std::string utcTime(std::int64_t unixSeconds);

}  // namespace velora::quiz_server
