#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

using namespace std::chrono_literals;

const std::string kFeed = "/dorvak/questions.php?app=velora";

class QuestionFeedRoute : public OnEachBackend {
  protected:
    void SetUp() override {
        OnEachBackend::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            server = std::make_unique<TestServer>(GetParam());
        }
    }

    int approved(const SuggestionText& text) {
        const int id = server->storage().addSuggestion("velora", text);
        approveByThreePlayers(server->storage(), "velora", id);
        return id;
    }

    nlohmann::json feed() {
        const auto reply = server->get(kFeed);
        EXPECT_EQ(reply->status, 200);
        return nlohmann::json::parse(reply->body);
    }

    std::unique_ptr<TestServer> server;
};

TEST_P(QuestionFeedRoute, ServesThePublishedQuestionsAsJson) {
    const auto empty = server->get(kFeed);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(empty->body, R"({"questions":[],"version":0})");

    const int asIs = approved({"Nevin hangi çalgıyı çalar?", "Ud", "Ney", "Kanun", "Saz"});
    const int edited = approved({"Soru \"tırnaklı\"", "d", "a", "", "c"});
    const int rejected = approved({"Reddedilen", "d", "a", "b", "c"});
    const int withdrawn = approved({"Kaldırılan", "d", "a", "b", "c"});
    const int waiting = approved({"Bekleyen", "d", "a", "b", "c"});
    Storage& store = server->storage();
    ASSERT_EQ(store.decide("velora", asIs, ReviewAction::Publish, {}), ReviewOutcome::Done);
    ASSERT_EQ(store.decide("velora", edited, ReviewAction::Edit,
                           {"Soru \"tırnaklı\"", "d", "a", "b\\n", "c"}),
              ReviewOutcome::Done);
    ASSERT_EQ(store.decide("velora", withdrawn, ReviewAction::Publish, {}), ReviewOutcome::Done);
    ASSERT_EQ(store.decide("velora", withdrawn, ReviewAction::Withdraw, {}), ReviewOutcome::Done);
    ASSERT_EQ(store.decide("velora", rejected, ReviewAction::Reject, {}), ReviewOutcome::Done);

    const auto shown = feed();
    // The latest decision that changed the feed: the withdrawal, not the
    // rejection after it.
    const auto trail = store.reviewDecisions("velora", 0);
    EXPECT_EQ(shown.at("version"), trail.at(1).id);
    const auto& questions = shown.at("questions");
    ASSERT_EQ(questions.size(), 2u) << shown;
    EXPECT_EQ(questions[0].at("id"), asIs);
    EXPECT_EQ(questions[0].at("soru"), "Nevin hangi çalgıyı çalar?");
    EXPECT_EQ(questions[0].at("dogru"), "Ud");
    EXPECT_EQ(questions[0].at("y3"), "Saz");
    EXPECT_GT(questions[0].at("published_at").get<long long>(), 1'700'000'000);
    EXPECT_EQ(questions[1].at("id"), edited);
    EXPECT_EQ(questions[1].at("y2"), "b\\n");
    EXPECT_EQ(questions[1].size(), 7u);
    for (const int hidden : {rejected, withdrawn, waiting}) {
        EXPECT_EQ(server->get(kFeed)->body.find("\"id\":" + std::to_string(hidden) + ","),
                  std::string::npos);
    }
    EXPECT_EQ(server->get("/dorvak/questions.php?app=other")->body,
              R"({"questions":[],"version":0})");
    EXPECT_EQ(server->get("/dorvak/questions.php")->status, 400);
}

TEST_P(QuestionFeedRoute, AnswersATagItSentWithNotModifiedUntilADecision) {
    const int id = approved({"Soru", "d", "a", "b", "c"});
    const auto first = server->get(kFeed);
    const std::string tag = first->get_header_value("ETag");
    ASSERT_TRUE(tag.starts_with("\"") && tag.ends_with("\"") && tag.size() > 2) << tag;
    EXPECT_EQ(first->get_header_value("Cache-Control"), "no-cache");

    const std::string kMatching[] = {tag, "W/" + tag, "\"other\", " + tag, "*"};
    for (const std::string& sent : kMatching) {
        const auto again = server->get(kFeed, {{"If-None-Match", sent}});
        EXPECT_EQ(again->status, 304) << sent;
        EXPECT_EQ(again->body, "") << sent;
        EXPECT_EQ(again->get_header_value("ETag"), tag) << sent;
    }
    EXPECT_EQ(server->get(kFeed, {{"If-None-Match", "\"other\""}})->status, 200);
    const auto head = server->head(kFeed);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->body, "");
    EXPECT_EQ(head->get_header_value("ETag"), tag);

    ASSERT_EQ(server->storage().decide("velora", id, ReviewAction::Publish, {}),
              ReviewOutcome::Done);
    const auto changed = server->get(kFeed, {{"If-None-Match", tag}});
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(changed->get_header_value("ETag"), tag);
    EXPECT_EQ(nlohmann::json::parse(changed->body).at("questions").size(), 1u);
}

// A maintainer command writes through a storage of its own; the server's kept
// feed goes once the database says so (a SQLite file's version, PostgreSQL's
// notification), which comes within moments: the guard only stops a hang.
TEST_P(QuestionFeedRoute, DropsTheKeptFeedOnADecisionOfAnotherProcess) {
    const int id = approved({"Soru", "d", "a", "b", "c"});
    const std::string before = server->get(kFeed)->body;
    ASSERT_EQ(server->database().open()->decide("velora", id, ReviewAction::Publish, {}),
              ReviewOutcome::Done);
    std::string shown = server->get(kFeed)->body;
    const auto guard = std::chrono::steady_clock::now() + 60s;
    while (shown == before && std::chrono::steady_clock::now() < guard) {
        std::this_thread::sleep_for(5ms);
        shown = server->get(kFeed)->body;
    }
    EXPECT_EQ(nlohmann::json::parse(shown).at("questions").size(), 1u) << shown;
}

INSTANTIATE_TEST_SUITE_P(Backends, QuestionFeedRoute, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
