#include "quiz-server/storage/question_reports.h"

#include <algorithm>
#include <numeric>

namespace velora::quiz_server {
namespace {

long long total(const QuestionReports& reports) {
    return std::accumulate(reports.byReason.begin(), reports.byReason.end(), 0LL);
}

}  // namespace

void addReportRow(std::vector<QuestionReports>& reports, const std::string& key,
                  const std::string& reason, std::int64_t count, std::int64_t latestAt) {
    const auto known = reportReasonFrom(reason);
    if (!known) {
        return;
    }
    if (reports.empty() || reports.back().questionKey != key) {
        reports.push_back({key, {}, 0});
    }
    QuestionReports& question = reports.back();
    question.byReason[static_cast<std::size_t>(*known)] += count;
    question.latestAt = std::max(question.latestAt, latestAt);
}

std::vector<QuestionReports> sortedReports(std::vector<QuestionReports> reports) {
    std::stable_sort(
        reports.begin(), reports.end(),
        [](const QuestionReports& a, const QuestionReports& b) { return total(a) > total(b); });
    return reports;
}

}  // namespace velora::quiz_server
