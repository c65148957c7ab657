#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// Adds one row of a backend's count by question and reason (rows of one
// question next to each other) to `reports`.
void addReportRow(std::vector<QuestionReports>& reports, const std::string& key,
                  const std::string& reason, std::int64_t count, std::int64_t latestAt);

// The most reported first; equal ones by key.
std::vector<QuestionReports> sortedReports(std::vector<QuestionReports> reports);

}  // namespace velora::quiz_server
