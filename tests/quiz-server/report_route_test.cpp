#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "protocol/question_key.h"
#include "quiz-server/routes/question_match.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

class Reports : public OnAFreshDatabase {
  protected:
    int published() {
        const int id = storage().addSuggestion("velora", {"Soru", "d", "a", "b", "c"});
        approveByThreePlayers(storage(), "velora", id);
        EXPECT_EQ(storage().decide("velora", id, ReviewAction::Publish, {}), ReviewOutcome::Done);
        return id;
    }

    ReportOutcome report(int id, std::string_view address,
                         ReportReason reason = ReportReason::WrongAnswer) {
        return storage().report(
            "velora", {protocol::publishedQuestionKey(id), std::string(address), reason, id, 3});
    }

    std::size_t inFeed() { return storage().questionFeed("velora").questions.size(); }
};

TEST_P(Reports, SendAPublishedQuestionBackFromTheThirdAddress) {
    const int id = published();
    EXPECT_EQ(report(id, "10.0.0.1"), ReportOutcome::Recorded);
    EXPECT_EQ(report(id, "10.0.0.1", ReportReason::Spelling), ReportOutcome::AlreadyReported);
    EXPECT_EQ(report(id, "10.0.0.2", ReportReason::Spelling), ReportOutcome::Recorded);
    EXPECT_EQ(inFeed(), 1u);
    const auto before = storage().boardsGeneration();
    EXPECT_EQ(report(id, "2001:db8::", ReportReason::Other), ReportOutcome::SentBack);
    EXPECT_GT(storage().boardsGeneration(), before);
    EXPECT_EQ(inFeed(), 0u);
    EXPECT_EQ(storage().reviewQueue("velora").at(0).state, ReviewState::Waiting);
    const auto trail = storage().reviewDecisions("velora", id);
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(trail[0].action, ReviewAction::Report);
    EXPECT_EQ(trail[0].text.soru, "Soru");
    // A report is never a maintainer's decision.
    EXPECT_EQ(storage().decide("velora", id, ReviewAction::Report, {}), ReviewOutcome::NotAllowed);

    const auto counted = storage().reports("velora");
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].questionKey, protocol::publishedQuestionKey(id));
    EXPECT_EQ(counted[0].byReason, (std::array<long long, 4>{1, 1, 0, 1}));
    EXPECT_GT(counted[0].latestAt, 1'700'000'000);

    // Published again, it starts afresh: the old reports send nothing back,
    // and the same addresses may report it again.
    ASSERT_EQ(storage().decide("velora", id, ReviewAction::Publish, {}), ReviewOutcome::Done);
    EXPECT_EQ(report(id, "10.0.0.1"), ReportOutcome::Recorded);
    EXPECT_EQ(report(id, "10.0.0.2"), ReportOutcome::Recorded);
    EXPECT_EQ(inFeed(), 1u);
    EXPECT_EQ(storage().reports("velora").at(0).byReason[0], 3);
}

TEST_P(Reports, OfABuiltInQuestionAreOnlyCounted) {
    const std::string key = protocol::builtInQuestionKey(builtInQuestions().front().soru);
    for (const char* address : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}) {
        EXPECT_EQ(storage().report("velora", {key, address, ReportReason::Spelling, 0, 3}),
                  ReportOutcome::Recorded);
    }
    const auto counted = storage().reports("velora");
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].byReason[1], 4);
    EXPECT_TRUE(storage().reports("other").empty());
}

class ReportRoute : public OnEachBackend {};

TEST_P(ReportRoute, TakesAKnownQuestionsKeyAndAReason) {
    ServerConfig config = testConfig();
    config.routes.reportsToReview = 1;
    TestServer server(config, GetParam());
    Storage& store = server.storage();
    const int waiting = store.addSuggestion("velora", {"Bekleyen", "d", "a", "b", "c"});
    const int id = store.addSuggestion("velora", {"Yayında", "d", "a", "b", "c"});
    for (const int approved : {waiting, id}) {
        approveByThreePlayers(store, "velora", approved);
    }
    ASSERT_EQ(store.decide("velora", id, ReviewAction::Publish, {}), ReviewOutcome::Done);
    const std::string bank = protocol::builtInQuestionKey(builtInQuestions().back().soru);
    const std::string base = "/dorvak/report.php?app=velora";

    const std::pair<std::string, int> kRefused[] = {
        {"&neden=yanlis", 400},
        {"&key=" + bank, 400},
        {"&key=" + bank + "&neden=kotu", 400},
        {"&key=x-1&neden=yanlis", 400},
        {"&key=p-abc&neden=yanlis", 400},
        {"&key=p-007&neden=yanlis", 400},
        {"&key=p-0&neden=yanlis", 400},
        {"&key=p-9999&neden=yanlis", 404},
        {"&key=" + protocol::publishedQuestionKey(waiting) + "&neden=yanlis", 404},
        {"&key=b-0000000000000000&neden=yanlis", 404},
    };
    for (const auto& [query, status] : kRefused) {
        EXPECT_EQ(server.get(base + query)->status, status) << query;
    }
    EXPECT_EQ(server.head(base + "&key=" + bank + "&neden=diger")->status, 405);
    EXPECT_TRUE(store.reports("velora").empty());

    const auto builtIn = server.get(base + "&key=" + bank + "&neden=uygunsuz");
    EXPECT_EQ(builtIn->status, 200);
    EXPECT_EQ(builtIn->body, "ok");
    EXPECT_EQ(server.get(base + "&key=" + bank + "&neden=uygunsuz")->body, "ok");
    EXPECT_EQ(store.reports("velora").at(0).byReason[2], 1);

    const std::string feed = "/dorvak/questions.php?app=velora";
    ASSERT_EQ(nlohmann::json::parse(server.get(feed)->body).at("questions").size(), 1u);
    EXPECT_EQ(
        server.get(base + "&key=" + protocol::publishedQuestionKey(id) + "&neden=yazim")->body,
        "ok");
    EXPECT_EQ(nlohmann::json::parse(server.get(feed)->body).at("questions").size(), 0u);
    EXPECT_EQ(store.reviewQueue("velora").at(1).state, ReviewState::Waiting);
}

TEST(ReportLimit, IsPerAddress) {
    ServerConfig config = testConfig();
    config.routes.rates.reportPerMinute = 2;
    TestServer server(config);
    const std::string target = "/dorvak/report.php?app=velora&neden=diger&key=" +
                               protocol::builtInQuestionKey(builtInQuestions().front().soru);
    EXPECT_EQ(server.get(target)->status, 200);
    EXPECT_EQ(server.get(target)->status, 200);
    EXPECT_EQ(server.get(target)->status, 429);
}

INSTANTIATE_TEST_SUITE_P(Backends, Reports, kEachBackend, backendName);
INSTANTIATE_TEST_SUITE_P(Backends, ReportRoute, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
