#include <gtest/gtest.h>

#include <string>

#include "quiz-server/metrics/exposition.h"
#include "quiz-server/metrics/histogram.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

TEST(Exposition, WritesFamiliesSamplesAndHistogramsAsScrapersReadThem) {
    constexpr double kBounds[] = {0.5, 1};
    Histogram histogram(kBounds);
    for (const double value : {0.1, 0.5, 0.7, 3.0}) {
        histogram.observe(value);
    }
    Exposition out;
    out.family("x_total", "counter", "Things.");
    out.sample("x_total", {{"route", "a\"b\\c\nd"}, {"status", "200"}}, std::uint64_t{7});
    out.sample("x_total", {}, 0.25);
    out.histogram("x_seconds", {{"route", "/"}}, histogram.snapshot());
    EXPECT_EQ(out.text(),
              "# HELP x_total Things.\n"
              "# TYPE x_total counter\n"
              "x_total{route=\"a\\\"b\\\\c\\nd\",status=\"200\"} 7\n"
              "x_total 0.25\n"
              "x_seconds_bucket{route=\"/\",le=\"0.5\"} 2\n"
              "x_seconds_bucket{route=\"/\",le=\"1\"} 3\n"
              "x_seconds_bucket{route=\"/\",le=\"+Inf\"} 4\n"
              "x_seconds_sum{route=\"/\"} 4.3\n"
              "x_seconds_count{route=\"/\"} 4\n");
}

bool holds(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

// What the requests did shows in the figures: by route (a path of the
// client's own is "other", never a series of its own), the kept board's
// hits, a rate limit's refusal, the shared commits.
TEST(Metrics, CountWhatTheRequestsDidAndGoOnlyToTheMachineWithoutAPassword) {
    ServerConfig config = testConfig();
    config.routes.rates.scorePerMinute = 1;
    config.trustedProxies = {"127.0.0.1"};
    TestServer server(config);
    ASSERT_EQ(server.get("/dorvak/display.php?app=velora")->status, 200);
    ASSERT_EQ(server.get("/dorvak/display.php?app=velora")->status, 200);
    ASSERT_EQ(server.get(scoreTarget("Ece", "12"))->status, 200);
    ASSERT_EQ(server.get(scoreTarget("Can", "10"))->status, 429);
    ASSERT_EQ(server.get("/a%22b/%0A")->status, 404);

    const auto res = server.get("/metrics");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const std::string& text = res->body;
    for (const char* line : {
             "quiz_server_requests_total{route=\"display.php\",status=\"200\"} 2",
             "quiz_server_requests_total{route=\"addscore.php\",status=\"200\"} 1",
             "quiz_server_requests_total{route=\"addscore.php\",status=\"429\"} 1",
             "quiz_server_requests_total{route=\"other\",status=\"404\"} 1",
             "quiz_server_request_duration_seconds_count{route=\"display.php\"} 2",
             "quiz_server_rate_limit_refusals_total{route=\"addscore.php\"} 1",
             "quiz_server_board_cache_hits_total 1",
             "quiz_server_board_cache_misses_total 1",
             "quiz_server_storage_errors_total 0",
             "quiz_server_refused_connections_total 0",
             "quiz_server_commit_batch_size_count 1",
             "quiz_server_commit_sync_seconds_count 1",
         }) {
        EXPECT_TRUE(holds(text, line)) << line << " not in\n" << text;
    }
    EXPECT_NE(text.find("quiz_server_open_connections "), std::string::npos);

    // Through the balancer the client is another machine: it needs the
    // password, which it may give only over HTTPS.
    const auto forwarded = server.get("/metrics", {{"X-Forwarded-For", "203.0.113.9"}});
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->status, 403);
    EXPECT_EQ(forwarded->body.find("quiz_server"), std::string::npos);
}

}  // namespace
}  // namespace velora::quiz_server::testing
