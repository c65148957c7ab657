#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "quiz-server/commands/questions_command.h"
#include "tests/quiz-server/test_database.h"

namespace velora::quiz_server::testing {
namespace {

const SuggestionText kPlayers{"Nevin hangi çalgıyı çalar?", "Ud", "Ney", "Kanun", "Bağlama"};
const SuggestionText kEdited{"Nevin hangi çalgıyı çalıyor?", "Ud", "Ney", "Kanun", "Saz"};

class Review : public OnAFreshDatabase {
  protected:
    int approvedSuggestion(std::string_view app = "velora") {
        const int id = storage().addSuggestion(app, kPlayers);
        approveByThreePlayers(storage(), app, id);
        return id;
    }

    ReviewedQuestion reviewed(int id) {
        for (const ReviewedQuestion& question : storage().reviewQueue("velora")) {
            if (question.id == id) {
                return question;
            }
        }
        ADD_FAILURE() << "question " << id << " is not in the queue";
        return {};
    }
};

struct Transition {
    const char* name;
    // The decisions that bring the question to the state the case starts from.
    std::vector<ReviewAction> before;
    ReviewAction action;
    ReviewOutcome outcome;
    ReviewState after;
};

TEST_P(Review, TakesEachDecisionOnlyFromItsOwnState) {
    using A = ReviewAction;
    using S = ReviewState;
    const Transition kCases[] = {
        {"publish a waiting one", {}, A::Publish, ReviewOutcome::Done, S::Published},
        {"edit a waiting one", {}, A::Edit, ReviewOutcome::Done, S::Published},
        {"reject a waiting one", {}, A::Reject, ReviewOutcome::Done, S::Rejected},
        {"withdraw a waiting one", {}, A::Withdraw, ReviewOutcome::NotAllowed, S::Waiting},
        {"withdraw a published one", {A::Publish}, A::Withdraw, ReviewOutcome::Done, S::Withdrawn},
        {"publish a published one",
         {A::Publish},
         A::Publish,
         ReviewOutcome::NotAllowed,
         S::Published},
        {"edit a published one", {A::Publish}, A::Edit, ReviewOutcome::NotAllowed, S::Published},
        {"publish a rejected one", {A::Reject}, A::Publish, ReviewOutcome::NotAllowed, S::Rejected},
        {"withdraw a rejected one",
         {A::Reject},
         A::Withdraw,
         ReviewOutcome::NotAllowed,
         S::Rejected},
        {"publish a withdrawn one",
         {A::Publish, A::Withdraw},
         A::Publish,
         ReviewOutcome::NotAllowed,
         S::Withdrawn},
        {"withdraw a withdrawn one",
         {A::Publish, A::Withdraw},
         A::Withdraw,
         ReviewOutcome::NotAllowed,
         S::Withdrawn},
    };
    for (const Transition& c : kCases) {
        SCOPED_TRACE(c.name);
        const int id = approvedSuggestion();
        for (const ReviewAction step : c.before) {
            ASSERT_EQ(storage().decide("velora", id, step, kEdited), ReviewOutcome::Done);
        }
        EXPECT_EQ(storage().decide("velora", id, c.action, kEdited), c.outcome);
        EXPECT_EQ(reviewed(id).state, c.after);
        const std::size_t kept = c.before.size() + (c.outcome == ReviewOutcome::Done ? 1 : 0);
        EXPECT_EQ(storage().reviewDecisions("velora", id).size(), kept);
    }
}

TEST_P(Review, KnowsOnlyTheAppsApprovedSuggestions) {
    const int pending = storage().addSuggestion("velora", kPlayers);
    const int elsewhere = approvedSuggestion("other");
    for (const int id : {pending, elsewhere, 9999}) {
        EXPECT_EQ(storage().decide("velora", id, ReviewAction::Publish, kEdited),
                  ReviewOutcome::UnknownQuestion)
            << id;
    }
    EXPECT_TRUE(storage().reviewQueue("velora").empty());
    EXPECT_TRUE(storage().reviewDecisions("velora", 0).empty());
    EXPECT_EQ(storage().reviewQueue("other").size(), 1u);
}

TEST_P(Review, KeepsEveryDecisionWithTheTextItLeft) {
    const int edited = approvedSuggestion();
    const int asIs = approvedSuggestion();
    ASSERT_EQ(storage().decide("velora", edited, ReviewAction::Edit, kEdited), ReviewOutcome::Done);
    ASSERT_EQ(storage().decide("velora", asIs, ReviewAction::Publish, kEdited),
              ReviewOutcome::Done);
    ASSERT_EQ(storage().decide("velora", edited, ReviewAction::Withdraw, kPlayers),
              ReviewOutcome::Done);

    const ReviewedQuestion question = reviewed(edited);
    EXPECT_EQ(question.text.soru, kEdited.soru);
    EXPECT_EQ(question.text.y3, kEdited.y3);
    EXPECT_GT(question.publishedAt, 1'700'000'000);
    // Publishing as is ignores the text offered beside it.
    EXPECT_EQ(reviewed(asIs).text.soru, kPlayers.soru);
    // What the players voted on stays as they saw it.
    EXPECT_EQ(storage().approved("velora").front().text.soru, kPlayers.soru);

    const auto trail = storage().reviewDecisions("velora", 0);
    ASSERT_EQ(trail.size(), 3u);
    EXPECT_EQ(trail[0].action, ReviewAction::Withdraw);
    EXPECT_EQ(trail[0].questionId, edited);
    EXPECT_EQ(trail[0].text.soru, kEdited.soru);
    EXPECT_EQ(trail[1].action, ReviewAction::Publish);
    EXPECT_EQ(trail[1].questionId, asIs);
    EXPECT_EQ(trail[2].action, ReviewAction::Edit);
    EXPECT_GE(trail[0].decidedAt, trail[2].decidedAt);
    EXPECT_GT(trail[2].decidedAt, 1'700'000'000);
    EXPECT_EQ(storage().reviewDecisions("velora", asIs).size(), 1u);
}

TEST_P(Review, MovesTheGenerationTheFeedIsKeptBy) {
    const int id = approvedSuggestion();
    const auto before = storage().boardsGeneration();
    ASSERT_EQ(storage().decide("velora", id, ReviewAction::Publish, kEdited), ReviewOutcome::Done);
    EXPECT_GT(storage().boardsGeneration(), before);
}

TEST_P(Review, TwoMaintainersAtOnceDecideOnce) {
    const int id = approvedSuggestion();
    auto second = database->open();
    std::atomic<int> done{0};
    std::vector<std::thread> maintainers;
    for (Storage* store : {&storage(), second.get()}) {
        maintainers.emplace_back([&, store] {
            for (const ReviewAction action : {ReviewAction::Publish, ReviewAction::Reject}) {
                if (store->decide("velora", id, action, kEdited) == ReviewOutcome::Done) {
                    ++done;
                }
            }
        });
    }
    for (std::thread& maintainer : maintainers) {
        maintainer.join();
    }
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(storage().reviewDecisions("velora", id).size(), 1u);
}

TEST_P(Review, TheCommandEditsWithinTheSuggestionsBounds) {
    const int id = approvedSuggestion();
    EXPECT_THROW(
        runQuestionsCommand(storage(), "velora", "edit", id, {{"soru", std::string(201, 'a')}}),
        std::runtime_error);
    EXPECT_THROW(runQuestionsCommand(storage(), "velora", "edit", id, {{"y3", ""}}),
                 std::runtime_error);
    EXPECT_THROW(runQuestionsCommand(storage(), "velora", "withdraw", id, {}), std::runtime_error);
    EXPECT_THROW(runQuestionsCommand(storage(), "velora", "show", id + 1, {}), std::runtime_error);
    EXPECT_EQ(runQuestionsCommand(storage(), "velora", "edit", id, {{"y3", "Saz"}}),
              "edit: done\n");
    EXPECT_EQ(runQuestionsCommand(storage(), "velora", "list", 0, {}),
              std::to_string(id) + "\tpublished\t" + kPlayers.soru + "\n");
    const std::string shown = runQuestionsCommand(storage(), "velora", "show", id, {});
    EXPECT_NE(shown.find("  y3:    Saz\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" edit\n"), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Backends, Review, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
