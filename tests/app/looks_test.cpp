#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/notes/player_notes.h"
#include "app/screens/screens.h"
#include "app/screens/ui.h"
#include "game/oyun.h"
#include "platform/present/hit_test.h"
#include "platform/widgets.h"
#include "tests/support/settle.h"
#include "tests/support/test_engine.h"

namespace velora::app {
namespace {

using velora::testing::TestEngine;

// The game screen, its countdown over and its first question open.
struct GameLooks {
    TestEngine t;

    GameLooks() {
        t.engine.loadNow(kGameScreen);
        t.advance(3.2);
    }
    game::oyun& game() const { return *t.engine.findActive<game::oyun>("Canvas"); }
    platform::Object& object(const char* name) const { return *t.engine.find(name); }
    template <typename T>
    T& widget(const char* name) const {
        // Dereferences both lookups unchecked, so the name must exist and carry a widget of type
        // T.
        return *object(name).get<T>();
    }
    bool shown(const char* name) const { return object(name).activeInHierarchy(); }
    // A failed ASSERT returns only from this helper; the test that called it goes on and is marked
    // as failed.
    void press(const std::string& name) {
        ASSERT_EQ(t.press(name.c_str()), platform::PressResult::Pressed);
    }
    // Reads the question open at the moment of the call, so a test that needs the card later has
    // to keep the name before it moves on.
    std::string rightButton() const { return std::string("but") + game().state().mevcutcevap; }
    // Any card but the right one will do: "butb" when the answer is "a", otherwise "buta".
    std::string wrongButton() const { return game().state().mevcutcevap == "a" ? "butb" : "buta"; }
};

// The letter a card shows, "A" for "buta", which names its marks.
std::string cardLetter(const std::string& button) {
    // For "butd", 'd' - 'a' is 3, and 3 added to 'A' gives 'D'.
    return std::string(1, static_cast<char>(button.back() - 'a' + 'A'));
}

TEST(AnswerMark, AResultShowsOnTheWholeCardAndGoesWithTheNextQuestion) {
    GameLooks g;
    // Kept before the press, because after the next question opens rightButton may name another
    // card.
    const std::string right = g.rightButton();
    const std::string letter = cardLetter(right);
    g.press(right);
    EXPECT_EQ(g.widget<platform::Button>(right.c_str()).face(), ui::theme::kRightCard);
    EXPECT_TRUE(g.shown(("dogruIsaret" + letter).c_str()));
    EXPECT_TRUE(g.shown(("dogruCerceve" + letter).c_str()));
    EXPECT_FALSE(g.shown(("harf" + letter).c_str())) << "the check takes the letter's place";
    EXPECT_FALSE(g.shown(("yanlisIsaret" + letter).c_str()));

    // Long enough for the next question to replace the judged one, which must leave the same card
    // plain again.
    g.t.advance(2.1);
    EXPECT_EQ(g.widget<platform::Button>(right.c_str()).face(), ui::theme::kCard);
    EXPECT_TRUE(g.shown(("harf" + letter).c_str()));
    EXPECT_FALSE(g.shown(("dogruIsaret" + letter).c_str()));

    // Asked for only now, so it is wrong for the second question and not for the first.
    const std::string wrong = g.wrongButton();
    g.press(wrong);
    EXPECT_EQ(g.widget<platform::Button>(wrong.c_str()).face(), ui::theme::kWrongCard);
    EXPECT_TRUE(g.shown(("yanlisIsaret" + cardLetter(wrong)).c_str()));
}

TEST(AnswerMark, ATimeOutMarksEveryOption) {
    GameLooks g;
    // No card is pressed, so the clock runs out by itself; there is no chosen card, and all four
    // get the wrong look.
    g.t.advance(15.2);
    for (const char* card : {"buta", "butb", "butc", "butd"}) {
        EXPECT_EQ(g.widget<platform::Button>(card).face(), ui::theme::kWrongCard) << card;
    }
    for (const char* cross : {"yanlisIsaretA", "yanlisIsaretB", "yanlisIsaretC", "yanlisIsaretD"}) {
        EXPECT_TRUE(g.shown(cross)) << cross;
    }
}

TEST(ClockWarning, TheLastSecondsTurnTheBarAndPulseTheSeconds) {
    GameLooks g;
    // The normal colours are read from the running screen, so the test holds whatever the theme
    // sets them to.
    const platform::Color seconds = g.widget<platform::TextLabel>("timerText").color();
    const platform::Color bar = g.widget<platform::FillImage>("pbar").color();
    // The steps add up to 11.5 s, 12.1 s and 12.6 s after the fixture is ready: the first is just
    // short of the warning, and the other two are inside it.
    g.t.advance(11.5);
    EXPECT_EQ(g.widget<platform::FillImage>("pbar").color(), bar) << "not before 3 s are left";
    g.t.advance(0.6);
    EXPECT_EQ(g.widget<platform::FillImage>("pbar").color(), ui::theme::kWarning);
    // Two samples half a second apart must differ, which a steady warning colour would not give.
    const platform::Color early = g.widget<platform::TextLabel>("timerText").color();
    g.t.advance(0.5);
    const platform::Color late = g.widget<platform::TextLabel>("timerText").color();
    EXPECT_NE(early, late) << "it pulses";
    EXPECT_NE(late, seconds);
    g.press(g.rightButton());
    EXPECT_EQ(g.widget<platform::TextLabel>("timerText").color(), seconds) << "once judged";
    EXPECT_EQ(g.widget<platform::FillImage>("pbar").color(), bar);
    EXPECT_EQ(g.widget<platform::TextLabel>("timerText").text(), "2")
        << "the seconds the game wrote stay";
}

// The game's clock still reads the last question's end in the frame the next
// one opens: no frame may show the warning then.
TEST(ClockWarning, NoFrameOfANewQuestionShowsTheWarning) {
    GameLooks g;
    const platform::Color seconds = g.widget<platform::TextLabel>("timerText").color();
    const platform::Color bar = g.widget<platform::FillImage>("pbar").color();
    for (const double answerAt : {1.0, 12.5}) {
        SCOPED_TRACE(answerAt);
        g.t.advance(answerAt);
        g.press(g.rightButton());
        const std::string question = g.widget<platform::TextLabel>("soru").text();
        int framesAfterOpening = 0;
        while (framesAfterOpening < 30) {
            g.t.frame(1.0 / 60.0);
            if (g.widget<platform::TextLabel>("soru").text() != question) {
                ++framesAfterOpening;
            }
            ASSERT_EQ(g.widget<platform::FillImage>("pbar").color(), bar);
            ASSERT_EQ(g.widget<platform::TextLabel>("timerText").color(), seconds);
        }
    }
}

TEST(MissingFieldMark, TheFillInMessageMarksEachRequiredFieldLeftEmptyTillItIsTyped) {
    TestEngine t;
    t.engine.loadNow(kSuggestionScreen);
    t.frame();
    auto caption = [&](const char* name) -> const platform::TextLabel& {
        return *t.engine.find(name)->get<platform::TextLabel>();
    };
    auto rimShown = [&](const char* name) { return t.engine.find(name)->activeInHierarchy(); };
    const platform::Color captionInk = caption("soruBaslik").color();
    EXPECT_FALSE(rimShown("soruEksik"));
    EXPECT_FALSE(rimShown("dogruEksik"));

    t.engine.find("dogru")->get<platform::TextInput>()->setText("Mavi");
    ASSERT_EQ(t.press("gonder"), platform::PressResult::Pressed);
    t.frame();
    EXPECT_TRUE(rimShown("soruEksik"));
    EXPECT_EQ(caption("soruBaslik").text(), "Soru (zorunlu)");
    EXPECT_EQ(caption("soruBaslik").color(), ui::theme::kWarning);
    EXPECT_FALSE(rimShown("dogruEksik")) << "a filled field is not marked";
    EXPECT_EQ(caption("dogruBaslik").text(), "Doğru cevap");
    EXPECT_EQ(caption("y1Baslik").text(), "Yanlış cevap 1") << "nor one that may stay empty";

    t.engine.find("soru")->get<platform::TextInput>()->setText("Kim?");
    t.frame();
    EXPECT_FALSE(rimShown("soruEksik"));
    EXPECT_EQ(caption("soruBaslik").text(), "Soru");
    EXPECT_EQ(caption("soruBaslik").color(), captionInk);
}

TEST(MissingFieldMark, ASendWithNoNameRimsTheNameField) {
    GameLooks g;
    g.t.advance(20);
    ASSERT_TRUE(g.shown("bitti")) << "the clock ran out and the end panel opened";
    EXPECT_FALSE(g.shown("nickEksik"));
    g.press("gonder");
    g.t.frame();
    EXPECT_TRUE(g.shown("nickEksik"));
    g.widget<platform::TextInput>("nick").setText("Deniz");
    g.t.frame();
    EXPECT_FALSE(g.shown("nickEksik"));
}

TEST(UnavailableFace, VoteButtonsLookOffUntilAQuestionTurnsThemOn) {
    TestEngine t;
    t.engine.loadNow(kSuggestionScreen);
    t.frame();
    auto& button = *t.engine.find("onayla")->get<platform::Button>();
    auto& caption = *t.engine.find("onayla")->get<platform::TextLabel>();
    EXPECT_EQ(button.face(), ui::theme::kOffFace);
    EXPECT_EQ(caption.color(), ui::theme::kOffInk);
    // With no server the fetch fails and leaves the buttons off; then a
    // question's arrival is played by hand.
    velora::testing::settle(t.engine, 0);
    ASSERT_FALSE(button.interactable());
    button.setInteractable(true);
    t.frame();
    EXPECT_EQ(button.face(), ui::theme::kAccent);
    EXPECT_EQ(caption.color(), ui::theme::kInk);
    button.setInteractable(false);
    t.frame();
    EXPECT_EQ(button.face(), ui::theme::kOffFace);
}

TEST(CountUp, TheScoreCountsUpToWhatTheGameWrote) {
    GameLooks g;
    g.t.advance(1);
    g.press(g.rightButton());
    // The game writes the final score to puanText at once, but that label is not drawn;
    // puanGosterge shows the running count in its place.
    const std::string written = g.widget<platform::TextLabel>("puanText").text();
    EXPECT_EQ(written, "14");
    EXPECT_FALSE(g.widget<platform::TextLabel>("puanText").drawn());
    EXPECT_EQ(g.widget<platform::TextLabel>("puanGosterge").text(), "0") << "the count begins";
    g.t.advance(0.2);
    // Only the bounds are checked, so the test does not depend on the exact curve of the count.
    const int midway = std::stoi(g.widget<platform::TextLabel>("puanGosterge").text());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 14);
    g.t.advance(0.5);
    EXPECT_EQ(g.widget<platform::TextLabel>("puanGosterge").text(), written);
}

TEST(SlideIn, TheCardsOfANewQuestionSlideInAndSettleWhereTheyWereMade) {
    TestEngine t;
    t.engine.loadNow(kGameScreen);
    // Taken before any time passes, as the resting place to compare with; both are copies, so
    // later movement does not change them.
    const platform::Rect made = t.engine.find("butd")->rect;
    const platform::Rect madeText = t.engine.find("d")->rect;
    t.advance(3.0);
    // One frame past the countdown catches the slide while it is still under way.
    t.frame();
    EXPECT_GT(t.engine.find("butd")->rect.x, made.x) << "coming in from the right";
    // The card and its text must be displaced by the same amount, or the text would drift across
    // the card.
    EXPECT_EQ(t.engine.find("d")->rect.x - madeText.x, t.engine.find("butd")->rect.x - made.x)
        << "with what is on it";
    EXPECT_EQ(t.engine.find("butd")->rect.y, made.y);
    t.advance(0.5);
    EXPECT_EQ(t.engine.find("butd")->rect.x, made.x);
    EXPECT_EQ(t.engine.find("d")->rect.x, madeText.x);
}

TEST(FadeIn, TheFirstScreenShowsAtOnceAndEveryLaterOneComesUpOutOfAVeil) {
    TestEngine t;
    t.engine.loadNow(kMenuScreen);
    EXPECT_EQ(t.engine.find("gecis"), nullptr) << "no veil at launch";
    for (int screen : {kMenuScreen, kGameScreen, kLeaderboardScreen, kSuggestionScreen}) {
        t.engine.loadNow(screen);
        const platform::Object* veil = nullptr;
        for (const platform::Object* object : t.engine.objects()) {
            if (object->layer() == platform::Layer::Scene) {
                veil = object;
            }
        }
        ASSERT_EQ(veil->name(), "gecis") << screen << ": laid over the whole screen";
        EXPECT_EQ(veil->get<platform::Image>()->color().a, 1) << screen;
        t.advance(0.1);
        const float alpha = t.engine.find("gecis")->get<platform::Image>()->color().a;
        EXPECT_GT(alpha, 0) << screen;
        EXPECT_LT(alpha, 1) << screen;
        t.advance(0.2);
        EXPECT_EQ(t.engine.find("gecis"), nullptr) << screen << ": gone once clear";
    }
}

// Every point of the screen, a press there finds the same thing with the
// veil as without it, on each screen the veil comes over.
TEST(FadeIn, ThePressesOfTheFadeGoWhereTheyWouldWithoutTheVeil) {
    TestEngine t;
    t.engine.loadNow(kMenuScreen);
    for (int screen : {kMenuScreen, kGameScreen, kLeaderboardScreen, kSuggestionScreen}) {
        t.engine.loadNow(screen);
        t.frame();
        platform::Object* veil = t.engine.find("gecis");
        ASSERT_NE(veil, nullptr) << screen;
        std::vector<platform::present::Hit> veiled;
        for (float y = 5; y < ui::kCanvasHeight; y += 20) {
            for (float x = 5; x < ui::kCanvasWidth; x += 20) {
                veiled.push_back(platform::present::hitTest(t.engine, x, y));
            }
        }
        veil->setActive(false);
        int buttons = 0;
        std::size_t i = 0;
        for (float y = 5; y < ui::kCanvasHeight; y += 20) {
            for (float x = 5; x < ui::kCanvasWidth; x += 20) {
                const platform::present::Hit bare = platform::present::hitTest(t.engine, x, y);
                EXPECT_EQ(veiled[i].object, bare.object) << screen << " at " << x << ", " << y;
                EXPECT_EQ(veiled[i].kind, bare.kind) << screen << " at " << x << ", " << y;
                buttons += bare.kind == platform::present::HitKind::Button ? 1 : 0;
                ++i;
            }
        }
        // The game's screen opens under its countdown, which has no control.
        if (screen != kGameScreen) {
            EXPECT_GT(buttons, 0) << screen << ": a control under the veil to press";
        }
    }
}

TEST(BoardRanks, EachRowHasItsRankAndThePlayersOwnRowsTheirMark) {
    TestEngine t;
    t.host.notes().setLastName("Ece");
    t.engine.loadNow(kLeaderboardScreen);
    auto& names = *t.engine.find("nicklertxt")->get<platform::TextLabel>();
    // Written straight into the label, so no server reply is needed; the next frame brings the
    // rank labels up to date.
    names.setText("Deniz\nEce\nKerem\nEce\n");
    t.frame();
    // The two labels complement each other line by line: rows 2 and 4 are blank here and carry the
    // starred ranks in benimSiram, so every rank stays level with its name.
    EXPECT_EQ(t.engine.find("siralar")->get<platform::TextLabel>()->text(), "1.\n\n3.\n\n");
    EXPECT_EQ(t.engine.find("benimSiram")->get<platform::TextLabel>()->text(), "\n★ 2.\n\n★ 4.\n");
    EXPECT_EQ(names.text(), "Deniz\nEce\nKerem\nEce\n") << "the names stay as written";

    t.host.notes().setLastName("");
    names.setText("Ece\n");
    t.frame();
    EXPECT_EQ(t.engine.find("siralar")->get<platform::TextLabel>()->text(), "1.\n")
        << "no name sent, nothing marked";
    EXPECT_EQ(t.engine.find("benimSiram")->get<platform::TextLabel>()->text(), "\n");
}

TEST(BoardRanks, ANameHoldingTheSeparatorsIsMarkedAsTheBoardShowsIt) {
    TestEngine t;
    t.host.notes().setLastName("Ece,Can|Su");
    t.engine.loadNow(kLeaderboardScreen);
    auto& names = *t.engine.find("nicklertxt")->get<platform::TextLabel>();
    names.setText("Ece Can Su\nEce,Can|Su\n");
    t.frame();
    EXPECT_EQ(t.engine.find("benimSiram")->get<platform::TextLabel>()->text(), "★ 1.\n\n");
}

TEST(BoardRanks, TheNameSentFromTheEndPanelIsTheOneMarked) {
    TestEngine t;
    t.engine.loadNow(kGameScreen);
    t.advance(3.2);
    game::oyun& game = *t.engine.findActive<game::oyun>("Canvas");
    // A wrong answer leads to the end panel, where the name field is.
    t.press(game.state().mevcutcevap == "a" ? "butb" : "buta");
    t.advance(1.6);
    platform::FrameInput input;
    // The name is typed through a frame's input, as a player would do it, and must be in the field
    // before the send button is pressed.
    input.edits.push_back({t.engine.find("nick")->get<platform::TextInput>(), "Ece"});
    t.frame(0, input);
    EXPECT_EQ(t.press("gonder"), platform::PressResult::Pressed);
    EXPECT_EQ(t.host.notes().lastName(), "Ece");
}

}  // namespace
}  // namespace velora::app
