#include "game/oyun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/game/game_fixture.h"

namespace velora::game {
namespace {

using velora::testing::GameFixture;

TEST(Oyun, AWholeGameShowsEveryQuestionOnceWithItsTextIntact) {
    GameFixture f;
    const QuestionBank fresh = buildQuestionBank();
    std::set<std::string> expected;
    for (const QuestionRow& row : fresh) {
        expected.insert(row[kQuestionText]);
    }
    f.t.advance(3);
    std::set<std::string> shown;
    for (std::size_t turn = 0; turn < kQuestionCount; ++turn) {
        ASSERT_TRUE(f.game()->state().basladi) << "turn " << turn;
        const std::string text = f.game()->soru->text();
        // The second member of insert's result is false for a text already in the set, so a repeat
        // is reported on the turn it happens.
        EXPECT_TRUE(shown.insert(text).second) << "shown twice: " << text;
        f.t.advance(1);
        f.answer(GameFixture::Answer::Right);
        ASSERT_EQ(f.game()->aynapuan - f.game()->puan, 11);
        f.t.advance(2);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(f.game()->state().scount, 235);
    for (const QuestionRow& row : f.game()->sorularValue()) {
        EXPECT_EQ(row[kQuestionText], kAskedMarker);
    }
    f.t.advance(0.5);
    EXPECT_TRUE(f.game()->bitti->active());
    EXPECT_FALSE(f.game()->odulEkran->active());
}

TEST(Oyun, ShowingAQuestionMarksOnlyItsRowAndOnlyItsText) {
    GameFixture f;
    f.t.advance(3);
    const QuestionBank fresh = buildQuestionBank();
    const std::vector<QuestionRow>& bank = f.game()->sorularValue();
    int marked = 0;
    for (std::size_t r = 0; r < kQuestionCount; ++r) {
        if (bank[r][kQuestionText] == kAskedMarker) {
            ++marked;
            EXPECT_EQ(f.game()->soru->text(), fresh[r][kQuestionText]);
            EXPECT_EQ(f.game()->state().mevcutcevap, fresh[r][kAnswerLetter]);
            EXPECT_EQ(f.game()->a->text(), fresh[r][kFirstOption]);
            EXPECT_EQ(f.game()->d->text(), fresh[r][kFirstOption + 3]);
        }
        for (std::size_t field = 1; field < 6; ++field) {
            EXPECT_EQ(bank[r][field], fresh[r][field]);
        }
    }
    EXPECT_EQ(marked, 1);
}

TEST(Oyun, AReloadStartsAFreshGame) {
    GameFixture f;
    f.t.advance(3);
    f.t.advance(13);  // the tick plays
    f.answer(GameFixture::Answer::Right);
    ASSERT_GT(f.game()->puan, 0);
    ASSERT_FALSE(f.game()->state().tickbasladi);

    f.t.engine.requestLoad(1);
    f.t.frame();
    EXPECT_EQ(f.game()->puan, 0);
    EXPECT_EQ(f.game()->aynapuan, 11);
    EXPECT_EQ(f.game()->state().scount, 0);
    EXPECT_TRUE(f.game()->state().tickbasladi);
    const QuestionBank fresh = buildQuestionBank();
    EXPECT_EQ(f.game()->sorularValue(), std::vector<QuestionRow>(fresh.begin(), fresh.end()));
}

TEST(Oyun, AnswerButtonsAreOffDuringTheCountdownAndBetweenTurns) {
    GameFixture f;
    // 2.9 and then 0.2 more seconds fall on either side of the countdown's end at 3.
    f.t.advance(2.9);
    EXPECT_EQ(f.t.press("buta"), platform::PressResult::NotInteractable);
    f.t.advance(0.2);
    EXPECT_TRUE(f.game()->buta->interactable());
    EXPECT_EQ(f.t.engine.find("hazirpanel"), nullptr);
    EXPECT_EQ(f.t.engine.find("hazir"), nullptr);
    f.answer(GameFixture::Answer::Right);
    for (const char* name : {"buta", "butb", "butc", "butd"}) {
        EXPECT_EQ(f.t.press(name), platform::PressResult::NotInteractable) << name;
    }
}

}  // namespace
}  // namespace velora::game
