#include "app/screens/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/screens/screens.h"
#include "game/oyun.h"
#include "platform/present/canvas_shape.h"
#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::app::ui {
namespace {

using platform::CanvasSize;
using platform::Rect;

void expectRect(const Rect& got, const Rect& expected, const char* what) {
    EXPECT_NEAR(got.x, expected.x, 0.01) << what;
    EXPECT_NEAR(got.y, expected.y, 0.01) << what;
    EXPECT_NEAR(got.w, expected.w, 0.01) << what;
    EXPECT_NEAR(got.h, expected.h, 0.01) << what;
}

// A header, a middle that grows, and a foot that goes beside them on a
// canvas on its side.
TEST(Flow, PlacesEachBandOnTheCanvasItIsShownOn) {
    const Flow flow(
        {{0, 200, 0, Pane::First}, {200, 400, 1, Pane::First}, {400, 960, 0, Pane::Second}});
    struct Case {
        const char* what;
        CanvasSize canvas;
        Rect design;
        Rect expected;
    };
    const float sidewaysFirst = 1199.0f / 4 - 270;
    const float sidewaysSecond = 3 * 1199.0f / 4 - 270;
    const float squeeze = 540.0f / 560;
    const Case cases[] = {
        {"the design's own canvas keeps the design", {}, {30, 250, 100, 50}, {30, 250, 100, 50}},
        {"taller: the middle stretches",
         {540, 1199},
         {30, 250, 100, 50},
         {30, 200 + 50 * 439.0f / 200, 100, 50 * 439.0f / 200}},
        {"taller: the foot moves down", {540, 1199}, {30, 500, 100, 50}, {30, 739, 100, 50}},
        {"taller: the whole design is the whole canvas",
         {540, 1199},
         {0, 0, 540, 960},
         {0, 0, 540, 1199}},
        {"wider: a column in the middle", {720, 960}, {30, 500, 100, 50}, {120, 500, 100, 50}},
        {"wider: the design's width is the canvas's",
         {720, 960},
         {0, 500, 540, 50},
         {0, 500, 720, 50}},
        {"on its side: the foot beside, squeezed",
         {1199, 540},
         {30, 500, 100, 50},
         {sidewaysSecond + 30, 100 * squeeze, 100, 50 * squeeze}},
        {"on its side: the header on the left",
         {1199, 540},
         {30, 20, 100, 50},
         {sidewaysFirst + 30, 20, 100, 50}},
        {"on its side: across both panes, the whole canvas",
         {1199, 540},
         {0, 300, 540, 200},
         {0, 0, 1199, 540}},
        {"on its side: the whole design is the whole canvas",
         {1199, 540},
         {0, 0, 540, 960},
         {0, 0, 1199, 540}},
    };
    for (const Case& c : cases) {
        expectRect(flow.place(c.design, c.canvas), c.expected, c.what);
    }
}

TEST(Flow, AColumnTooShortTakesFromTheGrowingBandsFirst) {
    // Room of no height above and below a card, in the middle on any canvas.
    const Flow flow({{0, 0, 1}, {0, 700, 0}, {700, 700, 1}, {700, 960, 0}});
    expectRect(flow.place({30, 100, 480, 600}, {540, 1000}), {30, 120, 480, 600},
               "the spare height shared by the rooms");
    // 960 high in 540: the rooms have nothing to give, so all is squeezed.
    expectRect(flow.place({30, 700, 480, 260}, {1199, 540}),
               {1199.0f / 2 - 270 + 30, 700 * 540.0f / 960, 480, 260 * 540.0f / 960},
               "squeezed alike, in one column in the middle");
}

TEST(Flow, RoomAtThePaneTopGrowsOnlyOnACanvasOnItsSide) {
    const Flow flow(
        {{0, 500, 0, Pane::First}, {500, 500, 1, Pane::Second, true}, {500, 960, 0, Pane::Second}});
    expectRect(flow.place({30, 600, 100, 50}, {540, 1199}), {30, 119.5f + 600, 100, 50},
               "upright: no gap, the column centred");
    expectRect(flow.place({30, 600, 100, 50}, {1199, 540}),
               {3 * 1199.0f / 4 - 270 + 30, 80 + 100, 100, 50}, "on its side: room above");
}

// Every control the player can press or type in, on every screen, at each
// shape of view: at least 48 CSS pixels high, as a finger needs, and inside
// the canvas. Back on the design's canvas, everything is where it began.
TEST(ScreenLayout, EveryControlIsAFingersHeightAndOnTheCanvasAtEveryView) {
    struct View {
        float width;
        float height;
    };
    const View views[] = {{360, 640}, {412, 915}, {915, 412}, {768, 1024}, {1280, 800}};
    struct Screen {
        const char* what;
        int index;
        std::function<void(velora::testing::TestEngine&)> open;
    };
    const Screen screens[] = {
        {"the menu", kMenuScreen, [](auto&) {}},
        {"the about panel", kMenuScreen, [](auto& t) { t.press("hakkinda"); }},
        {"a question", kGameScreen, [](auto& t) { t.advance(4); }},
        {"the end panel", kGameScreen,
         [](auto& t) {
             t.advance(4);
             const std::string right =
                 t.engine.template findActive<game::oyun>("Canvas")->state().mevcutcevap;
             t.press(right == "a" ? "butb" : "buta");
             t.advance(2);
         }},
        {"the leaderboard", kLeaderboardScreen, [](auto& t) { t.advance(1); }},
        {"the suggestion form", kSuggestionScreen, [](auto&) {}},
        {"the review", kSuggestionScreen, [](auto& t) { t.press("kontrolbuton"); }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.what);
        velora::testing::TestEngine t;
        t.engine.loadNow(screen.index);
        t.advance(0.5);
        screen.open(t);
        std::vector<std::pair<const platform::Object*, Rect>> designed;
        for (const platform::Object* object : t.engine.objects()) {
            designed.emplace_back(object, object->rect);
        }
        for (const View& view : views) {
            SCOPED_TRACE(std::to_string(static_cast<int>(view.width)) + "x" +
                         std::to_string(static_cast<int>(view.height)));
            t.engine.setCanvas(platform::present::canvasFor(view.width, view.height));
            t.frame();
            const CanvasSize canvas = t.engine.canvas();
            const float css = std::min(view.width / static_cast<float>(canvas.width),
                                       view.height / static_cast<float>(canvas.height));
            for (const platform::Object* object : t.engine.objects()) {
                const auto* field = object->get<platform::TextInput>();
                const bool control = object->get<platform::Button>() != nullptr ||
                                     (field != nullptr && !field->readOnly());
                if (!object->activeInHierarchy() || !control) {
                    continue;
                }
                const Rect& r = object->rect;
                EXPECT_GE(r.h * css, 48) << object->name() << " is " << r.h * css << " px high";
                EXPECT_GE(r.x, 0) << object->name();
                EXPECT_GE(r.y, 0) << object->name();
                EXPECT_LE(r.x + r.w, static_cast<float>(canvas.width)) << object->name();
                EXPECT_LE(r.y + r.h, static_cast<float>(canvas.height)) << object->name();
            }
        }
        t.engine.setCanvas({});
        const auto& live = t.engine.objects();
        for (const auto& [object, rect] : designed) {
            if (std::find(live.begin(), live.end(), object) != live.end()) {
                expectRect(object->rect, rect, object->name().c_str());
            }
        }
    }
}

}  // namespace
}  // namespace velora::app::ui
