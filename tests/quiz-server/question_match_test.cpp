#include "quiz-server/routes/question_match.h"

#include <gtest/gtest.h>

#include "tests/quiz-server/test_server.h"
#include "text/turkish_match.h"

namespace velora::quiz_server::testing {
namespace {

struct Match {
    const char* name;
    const char* suggested;
    const char* known;
    bool resembles;
    bool exact;
};

TEST(QuestionMatch, MarksWhatReadsAsTheSameQuestion) {
    const Match kCases[] = {
        {"the same text", "Nevin hangi çalgıyı çalar?", "Nevin hangi çalgıyı çalar?", true, true},
        {"Turkish capitals", "NEVİN HANGİ ÇALGIYI ÇALAR", "Nevin hangi çalgıyı çalar?", true, true},
        {"dotless capital I", "ILGAZ KIMDIR", "ılgaz kımdır", true, true},
        {"a circumflex", "Kâr mı zarar mı?", "Kar mı zarar mı", true, true},
        {"an apostrophe suffix", "Velora'nın yönetmeni kimdir?", "Velora yönetmeni kimdir", true,
         true},
        {"one word of four changed", "Nevin hangi çalgıyı çalıyor?", "Nevin hangi çalgıyı çalar?",
         true, false},
        {"a suffix on a stem", "Kaan kitabı kime verdi?", "Kaan kitap kime verdi?", true, false},
        {"the words reordered", "Ud çalar Nevin hangi", "Nevin hangi ud çalar", true, false},
        {"another subject", "Ada'nın annesi kimdir?", "Ada'nın babası kimdir?", false, false},
        {"unrelated", "Dizi hangi kanalda yayınlandı?", "Nevin hangi çalgıyı çalar?", false, false},
        {"a short word is no stem", "Ada adam mı?", "Ada ad mı?", false, false},
        {"nothing but marks", "?!", "...", false, false},
    };
    for (const Match& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto found =
            closestQuestion(c.suggested, {{ResemblanceSource::Published, 7, c.known}});
        ASSERT_EQ(found.has_value(), c.resembles) << questionSimilarity(c.suggested, c.known);
        if (found) {
            EXPECT_EQ(found->exact, c.exact);
            EXPECT_EQ(found->id, 7);
            EXPECT_EQ(found->soru, c.known);
        }
    }
}

TEST(QuestionMatch, PrefersAnExactMatchThenTheClosest) {
    const std::vector<KnownQuestion> known = {
        {ResemblanceSource::Bank, 1, "Nevin hangi çalgıyı çalıyor şimdi?"},
        {ResemblanceSource::Published, 2, "Nevin hangi çalgıyı çalıyor?"},
        {ResemblanceSource::Pending, 3, "nevin, hangi çalgıyı çalar"},
        {ResemblanceSource::Pending, 4, "Nevin hangi çalgıyı çalar?"},
    };
    const auto exact = closestQuestion("Nevin hangi çalgıyı çalar?", known);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->id, 3);
    EXPECT_TRUE(exact->exact);
    const auto closest = closestQuestion("Nevin hangi çalgıyı çalıyor acaba?", known);
    ASSERT_TRUE(closest);
    EXPECT_EQ(closest->id, 2);
    EXPECT_FALSE(closest->exact);
}

TEST(QuestionMatch, KnowsTheBuiltInBank) {
    const auto& bank = builtInQuestions();
    ASSERT_EQ(bank.size(), 235u);
    EXPECT_EQ(bank.front().id, 1);
    const auto found = closestQuestion(bank.back().soru + "!!", bank);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, 235);
    EXPECT_TRUE(found->exact);
}

class Repeats : public OnEachBackend {};

// oner.php answers alike whatever the suggestion resembles; a repeat goes
// to nobody's vote, a look-alike goes to the players and reaches the review
// marked.
TEST_P(Repeats, AreAnsweredAlikeAndMarkedOrHeldBack) {
    TestServer server(GetParam());
    Storage& store = server.storage();
    const auto& bank = builtInQuestions();
    const SuggestionText kRepeat{"VELORA DİZİSİ'NİN YÖNETMENİ KİMDİR", "x", "a", "b", "c"};
    ASSERT_NE(text::foldTurkish(bank.front().soru), "");
    const SuggestionText kLookAlike{"Nevin hangi çalgıyı çalıyor?", "Ud", "a", "b", "c"};
    const SuggestionText kFirst{"Nevin hangi çalgıyı çalar?", "Ud", "a", "b", "c"};
    const SuggestionText kRepeatOfPending{"nevin HANGİ çalgıyı çalar", "Ud", "a", "b", "c"};
    for (const SuggestionText& text : {kFirst, kRepeat, kLookAlike, kRepeatOfPending}) {
        const auto reply = server.get(suggestionTarget(text));
        EXPECT_EQ(reply->status, 200) << text.soru;
        EXPECT_EQ(reply->body, "ok") << text.soru;
    }
    // Only the first and the look-alike are offered to the players.
    std::vector<int> offered;
    while (const auto next = store.nextPending("velora", 50)) {
        offered.push_back(next->id);
        store.vote("velora", next->id, {50, {}}, VoteEvent::Skip, {});
    }
    ASSERT_EQ(offered.size(), 2u);

    const auto repeats = store.heldRepeats("velora");
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[0].text.soru, kRepeatOfPending.soru);
    EXPECT_EQ(repeats[0].resembles->source, ResemblanceSource::Pending);
    EXPECT_EQ(repeats[0].resembles->id, offered[0]);
    EXPECT_EQ(repeats[1].resembles->source, ResemblanceSource::Bank);
    EXPECT_EQ(repeats[1].resembles->id, 1);
    EXPECT_EQ(repeats[1].resembles->soru, bank.front().soru);

    approveByThreePlayers(store, "velora", offered[1]);
    const auto queue = store.reviewQueue("velora");
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_TRUE(queue[0].resembles.has_value());
    EXPECT_EQ(queue[0].resembles->source, ResemblanceSource::Pending);
    EXPECT_EQ(queue[0].resembles->id, offered[0]);
    EXPECT_FALSE(queue[0].resembles->exact);

    // Published, the first one is what a later look-alike resembles.
    approveByThreePlayers(store, "velora", offered[0]);
    ASSERT_EQ(store.decide("velora", offered[0], ReviewAction::Publish, {}), ReviewOutcome::Done);
    EXPECT_EQ(server.get(suggestionTarget({"Nevin hangi çalgıyı çalar!", "Ud", "", "", ""}))->body,
              "ok");
    const auto latest = store.heldRepeats("velora").front();
    EXPECT_EQ(latest.resembles->source, ResemblanceSource::Published);
    EXPECT_EQ(latest.resembles->id, offered[0]);
}

INSTANTIATE_TEST_SUITE_P(Backends, Repeats, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
