#include <gtest/gtest.h>

#include "protocol/question_key.h"
#include "quiz-server/routes/maintainer_password.h"
#include "quiz-server/routes/question_match.h"
#include "quiz-server/routes/stats_route.h"
#include "quiz-server/storage/data_dir.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

TEST(AnswerBatch, TakesAGamesAnswersWithinTheirBounds) {
    const auto taken = parseAnswers("b-1:d:3,p-7:y:12,p-8:s:600");
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->size(), 3u);
    EXPECT_EQ((*taken)[1].questionKey, "p-7");
    EXPECT_EQ((*taken)[1].outcome, AnswerOutcome::Wrong);
    EXPECT_EQ((*taken)[1].seconds, 12);
    EXPECT_EQ((*taken)[2].outcome, AnswerOutcome::TimedOut);

    std::string fifteen;
    for (int i = 1; i <= 15; ++i) {
        fifteen += (i > 1 ? "," : "") + std::string("p-") + std::to_string(i) + ":d:1";
    }
    EXPECT_TRUE(parseAnswers(fifteen));
    const std::string kRefused[] = {
        "",
        fifteen + ",p-16:d:1",
        "p-1:d:1,p-1:y:2",
        "p-1:x:1",
        "p-1:dd:1",
        "p-1:d:601",
        "p-1:d:-1",
        "p-1:d:",
        "p-1:d",
        ":d:1",
        "p-1:d:1,",
        std::string(41, 'k') + ":d:1",
    };
    for (const std::string& text : kRefused) {
        EXPECT_FALSE(parseAnswers(text)) << text;
    }
}

class AnswerStatsRoute : public OnEachBackend {};

TEST_P(AnswerStatsRoute, SumsEachQuestionsAnswersAndShowsThemSorted) {
    TestServer server(GetParam());
    Storage& store = server.storage();
    const int id = store.addSuggestion("velora", {"Yayındaki", "d", "a", "b", "c"});
    approveByThreePlayers(store, "velora", id);
    ASSERT_EQ(store.decide("velora", id, ReviewAction::Publish, {}), ReviewOutcome::Done);
    const std::string bank = protocol::builtInQuestionKey(builtInQuestions().front().soru);
    const std::string published = protocol::publishedQuestionKey(id);
    const std::string base = "/dorvak/stats.php?app=velora&cevaplar=";

    EXPECT_EQ(server.get("/dorvak/stats.php?app=velora")->status, 400);
    EXPECT_EQ(server.get(base + "p-1:q:1")->status, 400);
    EXPECT_EQ(server.head(base + bank + ":d:4")->status, 405);
    EXPECT_TRUE(store.answerStats("velora").empty());

    for (const std::string& game : {bank + ":d:4," + published + ":y:10,p-9999:d:1",
                                    bank + ":y:6," + published + ":s:20", bank + ":d:2"}) {
        const auto reply = server.get(base + game);
        EXPECT_EQ(reply->status, 200) << game;
        EXPECT_EQ(reply->body, "ok") << game;
    }
    const auto sums = store.answerStats("velora");
    ASSERT_EQ(sums.size(), 2u);
    const QuestionStats& ofBank = sums[0].questionKey == bank ? sums[0] : sums[1];
    const QuestionStats& ofPublished = sums[0].questionKey == bank ? sums[1] : sums[0];
    EXPECT_EQ(ofBank.right, 2);
    EXPECT_EQ(ofBank.wrong, 1);
    EXPECT_EQ(ofBank.secondsTotal, 12);
    EXPECT_EQ(ofPublished.wrong, 1);
    EXPECT_EQ(ofPublished.timedOut, 1);
    EXPECT_EQ(ofPublished.secondsTotal, 30);

    replaceFile(server.passwordFile(), hashPassword("parola", 1) + "\n", 0600);
    const httplib::Headers auth = {httplib::make_basic_authentication_header("m", "parola")};
    const auto byRate = server.get("/maintainer/stats?app=velora&sort=rate", auth);
    ASSERT_EQ(byRate->status, 200);
    // The hardest first: no right answer for the published one, 67% for the bank's.
    const auto hardest = byRate->body.find(
        "<td>Yayındaki</td><td class=\"n\">2</td>"
        "<td class=\"n\">%0</td><td class=\"n\">15.0 sn</td>");
    const auto easier = byRate->body.find(
        "<td class=\"n\">3</td><td class=\"n\">%67</td>"
        "<td class=\"n\">4.0 sn</td>");
    ASSERT_NE(hardest, std::string::npos) << byRate->body;
    ASSERT_NE(easier, std::string::npos) << byRate->body;
    EXPECT_LT(hardest, easier);
    const auto byAnswers = server.get("/maintainer/stats?app=velora", auth)->body;
    EXPECT_LT(byAnswers.find("%67"), byAnswers.find("%0<"));
    EXPECT_EQ(server.get("/maintainer/stats?app=velora")->status, 401);
}

INSTANTIATE_TEST_SUITE_P(Backends, AnswerStatsRoute, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
