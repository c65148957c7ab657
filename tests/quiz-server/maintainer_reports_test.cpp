#include "quiz-server/storage/maintainer_reports.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

class Maintenance : public OnAFreshDatabase {
  protected:
    void approveAll(std::string_view app, int id) { approveByThreePlayers(storage(), app, id); }
};

TEST_P(Maintenance, ExportsApprovedSuggestionsOfOneApp) {
    const int kept =
        storage().addSuggestion("velora", {"Soru \xc5\x9f?", "Do\xc4\x9fru", "a", "b", ""});
    const int pending = storage().addSuggestion("velora", {"Bekleyen", "x", "", "", ""});
    const int elsewhere = storage().addSuggestion("other", {"Ba\xc5\x9fka", "y", "", "", ""});
    approveAll("velora", kept);
    approveAll("other", elsewhere);
    storage().vote("velora", pending, {1, {}}, VoteEvent::Approve, VoteThresholds{});

    const auto list = nlohmann::json::parse(exportApproved(storage(), "velora"));
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("id"), kept);
    EXPECT_EQ(list[0].at("soru"), "Soru \xc5\x9f?");
    EXPECT_EQ(list[0].at("dogru"), "Do\xc4\x9fru");
    EXPECT_EQ(list[0].at("y1"), "a");
    EXPECT_EQ(list[0].at("y3"), "");
    EXPECT_EQ(list[0].at("approvals"), 3);
    EXPECT_EQ(list[0].at("rejections"), 0);
    EXPECT_EQ(nlohmann::json::parse(exportApproved(storage(), "none")), nlohmann::json::array());
}

TEST_P(Maintenance, CountsEveryAppOnItsOwnLine) {
    storage().addScore("velora", "Deniz", 10, 100);
    storage().addScore("velora", "Deniz", 20, 100);
    storage().addScore("velora", "Ece", 5, 100);
    storage().hideName("velora", "Ece");
    const int id = storage().addSuggestion("velora", {"s", "d", "", "", ""});
    storage().vote("velora", id, {1, {}}, VoteEvent::Wrong, VoteThresholds{});
    storage().addScore("other", "X", 1, 100);
    EXPECT_EQ(formatCounts(storage()),
              "other: submissions=1 names=1 hidden=0 pending=0 approved=0 rejected=0 votes=0\n"
              "velora: submissions=3 names=2 hidden=1 pending=1 approved=0 rejected=0 votes=1\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, Maintenance, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
