#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/screens/screens.h"
#include "game/oyun.h"
#include "game/topluluk.h"
#include "platform/present/canvas_shape.h"
#include "platform/widgets.h"
#include "protocol/question_key.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/settle.h"
#include "tests/support/test_engine.h"

namespace velora::game {
namespace {

constexpr const char* kKey = "velorasinyalkz";

std::string feed(int count) {
    std::string json = R"({"questions":[)";
    for (int id = 1; id <= count; ++id) {
        const std::string n = std::to_string(id);
        json += (id == 1 ? "" : ",");
        json += R"({"dogru":"Doğru )" + n + R"(","id":)" + n +
                R"(,"published_at":1767560400,"soru":"Oyuncu sorusu )" + n + R"(","y1":"Yanlış )" +
                n + R"(","y2":"","y3":"Başka )" + n + R"("})";
    }
    return json + R"(],"version":)" + std::to_string(count) + "}";
}

testing::Reply json(std::string body) {
    return {200, std::move(body), "application/json; charset=utf-8"};
}

// The menu with its feed asked for, against the double: a server of the four
// scripts alone, which answers any other script 404 unless a test queues a
// reply for it (questions.php, report.php and stats.php, in the order asked).
class CommunityGame : public ::testing::Test {
  protected:
    void openMenu() {
        t_.engine.loadNow(app::kMenuScreen);
        settleMenu();
    }
    void settleMenu() {
        t_.advance(1.5);
        testing::settle(t_.engine, 0);
    }
    platform::Object& object(const char* name) { return *t_.engine.find(name); }
    oyun& game() { return *t_.engine.findActive("Canvas")->get<oyun>(); }
    void answer(bool right) {
        static const char* kButtons[] = {"buta", "butb", "butc", "butd"};
        const int index = game().state().mevcutcevap[0] - 'a';
        t_.press(kButtons[right ? index : (index + 1) % 4]);
    }
    // The countdown, one right answer and a wrong one: the end panel opens.
    void playRightThenWrong() {
        t_.advance(3.1);
        answer(true);
        t_.advance(2);
        answer(false);
        t_.advance(1.5);
        ASSERT_TRUE(game().bitti->active());
    }
    void leave() {
        t_.engine.requestLoad(app::kMenuScreen);
        t_.frame(0);
        testing::settle(t_.engine, 0);
    }
    std::vector<testing::SeenRequest> seen(std::string_view file) const {
        return server_.seen(file);
    }

    testing::QuizServerDouble server_{kKey};
    testing::TestEngine t_{testing::hostWithServer(server_.baseUrl(), kKey)};
};

TEST_F(CommunityGame, AServerWithoutTheFeedIsAskedOnceAndGetsNothingNew) {
    t_.engine.loadNow(app::kMenuScreen);
    const platform::Rect start = object("basla").rect;
    settleMenu();
    ASSERT_EQ(seen("questions.php").size(), 1u);
    EXPECT_EQ(seen("questions.php")[0].target, "/dorvak/questions.php?app=velora");
    EXPECT_FALSE(object("topluluk").active());
    EXPECT_EQ(object("basla").rect.w, start.w);

    t_.press("basla");
    playRightThenWrong();
    EXPECT_FALSE(object("bildir").active());
    leave();
    // The menu again, within the minute: no second ask.
    t_.advance(2);
    testing::settle(t_.engine, 0);
    t_.press("Yuksekskorlar");
    testing::settle(t_.engine, 0);
    EXPECT_EQ(t_.engine.find("toplulukTablo"), nullptr);
    EXPECT_EQ(seen("questions.php").size(), 1u);
    EXPECT_TRUE(seen("stats.php").empty());
    EXPECT_TRUE(seen("report.php").empty());
}

TEST_F(CommunityGame, TooFewPublishedQuestionsSayWhyTheGameIsNotOpen) {
    server_.queue(testing::Script::Unknown, json(feed(3)));
    openMenu();
    ASSERT_TRUE(object("topluluk").active());
    EXPECT_TRUE(object("topluluk").get<platform::Button>()->dimmed());
    EXPECT_EQ(object("topluluk").get<platform::TextLabel>()->text(),
              "Topluluk Soruları\n3/10 soru yayında");
    t_.press("topluluk");
    t_.frame(0);
    EXPECT_EQ(t_.engine.findActive("Canvas"), nullptr);
}

TEST_F(CommunityGame, PlaysThePublishedQuestionsAndScoresOnTheCommunityBoard) {
    server_.queue(testing::Script::Unknown, json(feed(12)));
    openMenu();
    ASSERT_TRUE(object("topluluk").active());
    EXPECT_FALSE(object("topluluk").get<platform::Button>()->dimmed());
    EXPECT_LT(object("basla").rect.w, object("Menu").rect.w / 2);

    t_.press("topluluk");
    t_.advance(3.1);
    ASSERT_NE(dynamic_cast<topluluk*>(&game()), nullptr);
    const std::string first = game().soru->text();
    EXPECT_TRUE(first.starts_with("Oyuncu sorusu ")) << first;
    // The right answer is on the card its letter names; the empty wrong
    // answer is the last card.
    const std::string n = first.substr(std::string("Oyuncu sorusu ").size());
    platform::TextLabel* cards[] = {game().a, game().b, game().c, game().d};
    EXPECT_EQ(cards[game().state().mevcutcevap[0] - 'a']->text(), "Doğru " + n);
    EXPECT_EQ(game().d->text(), "");
    answer(true);
    t_.advance(2);
    const std::string second = game().soru->text();
    answer(false);
    t_.advance(1.5);

    game().nick->setText("Deniz");
    t_.press("gonder");
    testing::settle(t_.engine, 0);
    ASSERT_EQ(server_.seen(testing::Script::AddScore).size(), 1u);
    EXPECT_EQ(server_.seen(testing::Script::AddScore)[0].param("app"), "velora-topluluk");

    leave();
    ASSERT_EQ(seen("stats.php").size(), 1u);
    const std::string secondKey = protocol::publishedQuestionKey(
        std::stoi(second.substr(std::string("Oyuncu sorusu ").size())));
    EXPECT_EQ(seen("stats.php")[0].param("cevaplar"), "p-" + n + ":d:0," + secondKey + ":y:0");
}

TEST_F(CommunityGame, TheQuestionAGameEndedOnIsReportedOnceWithItsReason) {
    server_.queue(testing::Script::Unknown, json(feed(12)));
    openMenu();
    t_.press("basla");
    playRightThenWrong();
    ASSERT_TRUE(object("bildir").active());
    const std::string key = protocol::builtInQuestionKey(game().soru->text());
    const std::string hint = game().durum->text();

    // The server fails the first: the player is told and may try again.
    game().soruyuBildir();
    EXPECT_TRUE(object("bildirNedenleri").active());
    game().bildirNeden("yanlis");
    testing::settle(t_.engine, 0);
    EXPECT_EQ(game().durum->text(), hint + "\n" + std::string(oyun::kReportFailed));
    ASSERT_TRUE(object("bildir").active());

    server_.queue(testing::Script::Unknown, {200, "ok"});
    game().soruyuBildir();
    game().bildirNeden("yazim");
    testing::settle(t_.engine, 0);
    EXPECT_EQ(game().durum->text(), hint + "\n" + std::string(oyun::kReportSent));
    EXPECT_FALSE(object("bildir").active());
    ASSERT_EQ(seen("report.php").size(), 2u);
    EXPECT_EQ(seen("report.php")[1].target,
              "/dorvak/report.php?app=velora&key=" + key + "&neden=yazim");
}

TEST_F(CommunityGame, AGameWithNoContinueLeftSendsItsAnswersOnceAtItsEnd) {
    server_.queue(testing::Script::Unknown, json(feed(12)));
    openMenu();
    t_.press("basla");
    t_.frame(0);
    game().gosterilenOdulluReklamSayisi = 3;
    playRightThenWrong();
    testing::settle(t_.engine, 0);
    ASSERT_EQ(seen("stats.php").size(), 1u);
    const std::string batch = seen("stats.php")[0].param("cevaplar");
    EXPECT_EQ(std::count(batch.begin(), batch.end(), ','), 1) << batch;
    EXPECT_TRUE(batch.starts_with("b-")) << batch;
    EXPECT_TRUE(batch.ends_with(":y:0")) << batch;
    leave();
    EXPECT_EQ(seen("stats.php").size(), 1u);
}

// The community's controls, as every control of the game: a finger's
// height and on the canvas at each shape of view.
TEST_F(CommunityGame, ItsControlsAreAFingersHeightOnEveryView) {
    server_.queue(testing::Script::Unknown, json(feed(12)));
    openMenu();
    struct View {
        float width;
        float height;
    };
    const View views[] = {{360, 640}, {412, 915}, {915, 412}, {768, 1024}, {1280, 800}};
    const auto check = [&](std::initializer_list<const char*> names) {
        for (const View& view : views) {
            SCOPED_TRACE(std::to_string(static_cast<int>(view.width)) + "x" +
                         std::to_string(static_cast<int>(view.height)));
            t_.engine.setCanvas(platform::present::canvasFor(view.width, view.height));
            t_.frame(0);
            const platform::CanvasSize canvas = t_.engine.canvas();
            const float css = std::min(view.width / static_cast<float>(canvas.width),
                                       view.height / static_cast<float>(canvas.height));
            for (const char* name : names) {
                const platform::Object* object = t_.engine.findActive(name);
                ASSERT_NE(object, nullptr) << name;
                const platform::Rect& r = object->rect;
                EXPECT_GE(r.h * css, 48) << name;
                EXPECT_GE(r.x, 0) << name;
                EXPECT_GE(r.y, 0) << name;
                EXPECT_LE(r.x + r.w, static_cast<float>(canvas.width)) << name;
                EXPECT_LE(r.y + r.h, static_cast<float>(canvas.height)) << name;
            }
        }
        t_.engine.setCanvas({});
        t_.frame(0);
    };
    check({"topluluk", "basla"});
    t_.press("basla");
    playRightThenWrong();
    check({"bildir", "gonder", "geri"});
    game().soruyuBildir();
    check({"nedenYanlis", "nedenYazim", "nedenUygunsuz", "nedenDiger"});
    leave();
    t_.press("Yuksekskorlar");
    t_.frame(0);
    check({"genelTablo", "toplulukTablo", "geri"});
}

}  // namespace
}  // namespace velora::game
