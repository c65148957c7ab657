#include "quiz-server/storage/outage_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velora::quiz_server {
namespace {

using namespace std::chrono_literals;

// An outage is said once, then as counts at most once an interval, then its
// end; a second outage starts the same way again.
TEST(OutageLog, SaysTheCauseOnceThenCountsUntilTheDatabaseIsBack) {
    std::vector<std::string> lines;
    OutageLog log([&](const std::string& line) { lines.push_back(line); }, 60s);
    const auto t0 = OutageLog::Clock::time_point{} + 1000s;

    log.succeeded(t0);
    EXPECT_TRUE(lines.empty());
    log.failed("cannot connect to PostgreSQL: refused", t0);
    for (int i = 1; i <= 3355; ++i) {
        log.failed("cannot connect to PostgreSQL: refused", t0 + 13s * i / 3355);
    }
    log.failed("cannot connect to PostgreSQL: refused", t0 + 61s);
    log.failed("cannot connect to PostgreSQL: refused", t0 + 62s);
    log.succeeded(t0 + 70s);
    log.succeeded(t0 + 71s);
    log.failed("cannot connect to PostgreSQL: timeout", t0 + 100s);
    log.succeeded(t0 + 105s);

    EXPECT_EQ(lines, (std::vector<std::string>{
                         "quiz-server: the database is unreachable: cannot connect to "
                         "PostgreSQL: refused (the requests that fail for it are counted "
                         "until it is back)",
                         "quiz-server: the database is still unreachable: 3356 more requests "
                         "failed in 61 s",
                         "quiz-server: the database is back after 70 s; 3358 requests failed "
                         "for it",
                         "quiz-server: the database is unreachable: cannot connect to "
                         "PostgreSQL: timeout (the requests that fail for it are counted "
                         "until it is back)",
                         "quiz-server: the database is back after 5 s; 1 request failed for it",
                     }));
}

}  // namespace
}  // namespace velora::quiz_server
