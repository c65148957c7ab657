/*
 * Counts the frames the front end draws, to show that it skips a frame with nothing new to see and
 * lays out long texts once each. The tests build a small screen, open a front end on it and
 * compare framesDrawn() around single steps. The steps take no time, so what differs between two
 * of them is what the test changed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/sdl/front_end.h"
#include "platform/widgets.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// A frame that would look like the one on screen is not drawn again; any
// change a player could see is.
TEST(Redraw, OnlyFramesThatLookDifferentAreDrawn) {
    testing::useHeadlessDrivers();
    velora::testing::TestEngine t;
    TextLabel* label = nullptr;
    FillImage* bar = nullptr;
    Button* button = nullptr;
    TextInput* field = nullptr;
    // The builder stores pointers to the widgets in the test's locals, so the changes below can
    // work on them directly between steps.
    t.engine.registerScreen(0, [&](Engine& e) {
        Object& root = e.create("root");
        root.rect = {0, 0, 540, 960};
        root.add<Image>(kBlack);
        Object& text = e.create("label", &root);
        text.rect = {20, 20, 500, 60};
        label = &text.add<TextLabel>("15", kWhite);
        Object& fill = e.create("bar", &root);
        fill.rect = {20, 100, 500, 20};
        bar = &fill.add<FillImage>();
        Object& press = e.create("button", &root);
        press.rect = {20, 200, 500, 100};
        button = &press.add<Button>();
        Object& name = e.create("field", &root);
        name.rect = {20, 320, 500, 60};
        field = &name.add<TextInput>("Adını yaz");
    });
    t.engine.loadNow(0);
    std::string error;
    auto frontEnd = SdlFrontEnd::open(t.engine, {}, error);
    ASSERT_NE(frontEnd, nullptr) << error;

    frontEnd->step(0);
    const auto first = frontEnd->framesDrawn();
    // The first step has nothing on screen to compare with and must draw. It is the baseline for
    // the next one.
    EXPECT_EQ(first, 1u);
    frontEnd->step(0);
    EXPECT_EQ(frontEnd->framesDrawn(), first) << "nothing changed";

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool drawn;
    };
    // Each change is judged against the frame the changes before it left. The label is recoloured
    // before it is hidden, since afterwards its colour could not be seen. The bar is 500 pixels
    // wide: 0.0005 of it is a quarter of a pixel and must not cause a drawing, while a fill of 0.5
    // must.
    const Change changes[] = {
        {"a label's text", [&] { label->setText("14"); }, true},
        {"the same text again", [&] { label->setText("14"); }, false},
        {"a label's colour", [&] { label->setColor(kRed); }, true},
        {"a label hidden", [&] { label->setDrawn(false); }, true},
        {"a bar by less than a pixel", [&] { bar->setFill(bar->fill() - 0.0005f); }, false},
        {"a bar by a few pixels", [&] { bar->setFill(0.5f); }, true},
        {"a button turned off", [&] { button->setInteractable(false); }, true},
        {"a field made read-only", [&] { field->setReadOnly(true); }, true},
        {"an object moved", [&] { t.engine.find("button")->rect.y += 10; }, true},
        {"an object hidden", [&] { t.engine.find("bar")->setActive(false); }, true},
        {"the same again", [] {}, false},
    };
    for (const Change& change : changes) {
        // Taken before the change, so the difference counts this one step: 1 if it was drawn, 0 if
        // it was skipped.
        const auto before = frontEnd->framesDrawn();
        change.apply();
        frontEnd->step(0);
        EXPECT_EQ(frontEnd->framesDrawn() - before, change.drawn ? 1u : 0u) << change.what;
    }
}

}  // namespace
}  // namespace velora::platform::sdl

namespace velora::platform::sdl {
namespace {

// What a broken or hostile server can put on screen: a 10 MiB leaderboard in
// the scrolling columns and a 10 MiB reply on a wrapped status line. Only
// what a screen can show of them is laid out, so the frame is drawn at once.
TEST(Redraw, TextsOfMegabytesAreDrawnInPart) {
    testing::useHeadlessDrivers();
    velora::testing::TestEngine t;
    std::string board;
    // A line is 12 bytes, as the ı takes two, so the loop ends with 873,814 lines, just over 10
    // MiB.
    while (board.size() < 10 * 1024 * 1024) {
        board += "Oyuncu adı\n";
    }
    ScrollView* view = nullptr;
    t.engine.registerScreen(0, [&](Engine& e) {
        Object& root = e.create("root");
        root.rect = {0, 0, 540, 960};
        Object& list = e.create("list", &root);
        list.rect = {20, 100, 500, 600};
        view = &list.add<ScrollView>();
        Object& column = e.create("column", &list);
        column.rect = list.rect;
        // Without wrapping or shrinking the lines stay as they are, starting at the top. At 24
        // pixels or more a line, at most 25 whole lines fit in the list's 600 pixels.
        column.add<TextLabel>(board, kWhite,
                              TextStyle{.size = 24,
                                        .align = Align::Left,
                                        .wrap = false,
                                        .valign = VAlign::Top,
                                        .shrinkToFit = false});
        Object& status = e.create("status", &root);
        status.rect = {20, 800, 500, 60};
        status.add<TextLabel>(board + ". Oldunuz Tebrikler!", kWhite);
    });
    t.engine.loadNow(0);
    std::string error;
    auto frontEnd = SdlFrontEnd::open(t.engine, {}, error);
    ASSERT_NE(frontEnd, nullptr) << error;
    frontEnd->step(0);
    EXPECT_EQ(frontEnd->framesDrawn(), 1u);
    // One build for each of the two labels.
    EXPECT_EQ(frontEnd->textBuilds(), 2u);
}

}  // namespace
}  // namespace velora::platform::sdl
