#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/screens/screens.h"
#include "game/oyun.h"
#include "platform/sdl/front_end.h"
#include "platform/widgets.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// The window a front end opened: the only one there is.
SDL_Window* theWindow() {
    // SDL numbers windows from 1 and gives a new one the next number, so the id depends on how
    // many windows earlier tests opened. Unknown ids give null and the search goes on.
    for (Uint32 id = 1; id < 4096; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            return window;
        }
    }
    return nullptr;
}

std::vector<std::uint32_t> pixelsOf(SDL_Surface* surface) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    std::vector<std::uint32_t> pixels;
    // An empty result does not go unnoticed: the caller compares the sizes before the pixels.
    if (argb == nullptr) {
        return pixels;
    }
    for (int y = 0; y < argb->h; ++y) {
        // Rows are found through the pitch, in bytes, because a surface may pad them beyond w * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            // The alpha is set to full here and in the window's pixels, so that just the colours
            // are compared.
            pixels.push_back(row[x] | 0xFF000000u);
        }
    }
    SDL_FreeSurface(argb);
    return pixels;
}

// The game's own screens in the window, played through frames that change
// little (a clock, a bar, a press) and much (a screen load, a panel). Each
// frame the window shows was drawn only where it changed; it must hold what
// drawing that frame whole gives, which is what a screenshot draws.
class RetainedFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::useHeadlessDrivers();
        t_.engine.loadNow(app::kMenuScreen);
        std::string error;
        frontEnd_ = SdlFrontEnd::open(t_.engine, {}, error);
        ASSERT_NE(frontEnd_, nullptr) << error;
        window_ = theWindow();
        ASSERT_NE(window_, nullptr);
    }

    // The input goes to the first step and the rest get an empty one. A press handed to frames(3)
    // is therefore made once and not three times.
    void frames(int count, double dt = 1.0 / 60.0, FrameInput input = {}) {
        for (int i = 0; i < count; ++i) {
            frontEnd_->step(dt, i == 0 ? input : FrameInput{});
        }
    }

    // The name must belong to an object that is active now. The step takes no time, so what
    // changes is the work of the press and not of the clock.
    void press(const char* name) {
        FrameInput input;
        input.presses.push_back(t_.engine.findActive(name));
        frames(1, 0, input);
    }

    // The window's pixels against those of the same frame drawn whole.
    void expectWholeFrame(const std::string& what) {
        SDL_Renderer* renderer = SDL_GetRenderer(window_);
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        std::vector<std::uint32_t> shown(static_cast<std::size_t>(w) * h);
        ASSERT_EQ(
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), w * 4),
            0)
            << SDL_GetError();
        for (auto& pixel : shown) {
            pixel |= 0xFF000000u;
        }
        const std::string path = (folder_.path() / "whole.png").string();
        std::string error;
        ASSERT_TRUE(frontEnd_->screenshot(path, error)) << error;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        const std::vector<std::uint32_t> whole = pixelsOf(loaded);
        SDL_FreeSurface(loaded);
        ASSERT_EQ(whole.size(), shown.size()) << what;
        std::size_t differing = 0;
        SDL_Rect where{w, h, 0, 0};
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (whole[i] != shown[i]) {
                ++differing;
                const int x = static_cast<int>(i % static_cast<std::size_t>(w));
                const int y = static_cast<int>(i / static_cast<std::size_t>(w));
                where = {std::min(where.x, x), std::min(where.y, y), std::max(where.w, x),
                         std::max(where.h, y)};
            }
        }
        EXPECT_EQ(differing, 0u) << what
                                 << ": pixels that differ from the frame drawn whole, from ("
                                 << where.x << ", " << where.y << ") to (" << where.w << ", "
                                 << where.h << ")";
    }

    // Only queues the key; the next step reads it. The same goes for mouseTo().
    static void tab() {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_TAB;
        event.key.state = SDL_PRESSED;
        SDL_PushEvent(&event);
    }

    static void mouseTo(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }

    velora::testing::TempDir folder_{"velora-retained"};
    velora::testing::TestEngine t_;
    // Comes after t_, so that it is destroyed first, before its engine.
    std::unique_ptr<SdlFrontEnd> frontEnd_;
    SDL_Window* window_ = nullptr;
};

TEST_F(RetainedFrameTest, EveryFrameShowsWhatDrawingItWholeGives) {
    // Frames of a tenth of a second move the clock's bar by whole pixels, so
    // that the last frame was drawn with the state the screenshot draws.
    constexpr double kTenth = 0.1;
    frames(1);
    expectWholeFrame("the menu");

    // Hovered, then left: the button's look comes back where it was.
    mouseTo(270, 450);
    // The hovered look needs a frame of its own. With both moves in one frame it would never be
    // drawn, and there would be nothing to take back.
    frames(1);
    mouseTo(5, 5);
    frames(1);
    expectWholeFrame("a button hovered and left");

    press("basla");
    expectWholeFrame("the game screen loaded");
    // Time adds up over the checks: 25 steps make 2.5 seconds with the countdown still showing,
    // and 7 more make 3.2, when its overlay is gone.
    frames(25, kTenth);
    expectWholeFrame("the countdown's last word");
    frames(7, kTenth);
    expectWholeFrame("the first question, its overlay gone");
    for (int second = 0; second < 3; ++second) {
        // 0.7 seconds a round, so the bar has moved on by the time of each comparison.
        frames(7, kTenth);
        expectWholeFrame("the clock running, second " + std::to_string(second));
    }
    press("buta");
    expectWholeFrame("an answer given");
    frames(21, kTenth);
    // Either outcome will do. The comparison is between two drawings of the same state and needs
    // no knowledge of which one it is.
    expectWholeFrame("the next question or the end");
    frames(160, kTenth);
    expectWholeFrame("a question's time run out");
    frames(40, kTenth);
    expectWholeFrame("the end panel");

    // The text is put into the frame's input directly, without SDL events or focus. The field has
    // to be active for findActive to give it.
    FrameInput typing;
    typing.edits.push_back({t_.engine.findActive<TextInput>("nick"), "Deniz"});
    frames(1, 0, typing);
    expectWholeFrame("a name typed");
    press("geri");
    frames(2);
    expectWholeFrame("back on the menu");
    press("Yuksekskorlar");
    frames(30);
    expectWholeFrame("the leaderboard");
}

// Frames as a real window gets them, of uneven lengths, place what moves
// (the answer cards sliding in, the clock's bar) at fractions of a pixel,
// in a window of the size a desktop gives it: each frame must show what
// drawing it afresh gives there. The lengths come from a seeded generator,
// so every run plays the same frames.
class UnevenFrames : public RetainedFrameTest, public ::testing::WithParamInterface<SDL_Point> {
  protected:
    std::vector<std::uint32_t> windowPixels() {
        SDL_Renderer* renderer = SDL_GetRenderer(window_);
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
        return pixels;
    }

    // The window as shown against the same frame drawn afresh, as after
    // the window was exposed.
    std::size_t differingFromAFreshDrawing() {
        const std::vector<std::uint32_t> shown = windowPixels();
        frontEnd_->redrawWhole();
        const std::vector<std::uint32_t> fresh = windowPixels();
        std::size_t differing = 0;
        int w = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(window_), &w, nullptr);
        where_ = {1 << 20, 1 << 20, -1, -1};
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if ((fresh[i] | 0xFF000000u) != (shown[i] | 0xFF000000u)) {
                ++differing;
                const int x = static_cast<int>(i % static_cast<std::size_t>(w));
                const int y = static_cast<int>(i / static_cast<std::size_t>(w));
                where_ = {std::min(where_.x, x), std::min(where_.y, y), std::max(where_.w, x),
                          std::max(where_.h, y)};
            }
        }
        return differing;
    }

    // The corners of the pixels that differed, from the last comparison.
    SDL_Rect where_{};
};

TEST_P(UnevenFrames, EachShowsWhatDrawingItAfreshGives) {
    SDL_SetWindowSize(window_, GetParam().x, GetParam().y);
    std::mt19937 lengths(29);
    std::uniform_real_distribution<double> length(1.0 / 240, 1.0 / 20);
    press("basla");
    // Up to just before the first question opens, when its cards slide in.
    frames(29, 0.1);
    for (int question = 0; question < 2; ++question) {
        double shown = 0;
        for (int frame = 0; shown < 1.0; ++frame) {
            const double dt = length(lengths);
            shown += dt;
            frames(1, dt);
            ASSERT_EQ(differingFromAFreshDrawing(), 0u)
                << "question " << question << ", frame " << frame << " of " << dt
                << " s: pixels that differ from (" << where_.x << ", " << where_.y << ") to ("
                << where_.w << ", " << where_.h << ")";
        }
        press(("but" + t_.engine.findActive<game::oyun>("Canvas")->state().mevcutcevap).c_str());
        // The next question opens 2 s after a right answer.
        frames(19, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, UnevenFrames,
                         ::testing::Values(SDL_Point{540, 960}, SDL_Point{531, 944},
                                           SDL_Point{1280, 800}, SDL_Point{613, 1090},
                                           SDL_Point{412, 915}, SDL_Point{915, 412},
                                           SDL_Point{768, 1024}),
                         [](const auto& tested) {
                             return std::to_string(tested.param.x) + "x" +
                                    std::to_string(tested.param.y);
                         });

// A phone turned on its side while the cards slide in: the screen is laid
// out again on the new canvas, the game goes on where it was, the cards go
// on sliding to their new places, and every frame still shows what drawing
// it afresh gives.
TEST_F(UnevenFrames, ATurnWhileTheCardsSlideInLaysTheGameOutAgain) {
    SDL_SetWindowSize(window_, 412, 915);
    press("basla");
    frames(30, 0.1);
    frames(3, 0.03);
    const auto& game = *t_.engine.findActive<game::oyun>("Canvas");
    const std::string question = game.state().mevcutcevap;
    const std::string asked = t_.engine.findActive<TextLabel>("soru")->text();
    EXPECT_EQ(t_.engine.canvas(), (CanvasSize{540, 1199}));

    SDL_SetWindowSize(window_, 915, 412);
    for (int frame = 0; frame < 20; ++frame) {
        frames(1, 0.02);
        ASSERT_EQ(differingFromAFreshDrawing(), 0u)
            << "frame " << frame << " after the turn: pixels that differ from (" << where_.x << ", "
            << where_.y << ") to (" << where_.w << ", " << where_.h << ")";
    }
    EXPECT_EQ(t_.engine.canvas(), (CanvasSize{1199, 540}));
    EXPECT_EQ(game.state().mevcutcevap, question);
    EXPECT_EQ(t_.engine.findActive<TextLabel>("soru")->text(), asked);
    const Rect card = t_.engine.findActive("soruKart")->rect;
    for (const char* answer : {"buta", "butb", "butc", "butd"}) {
        const Rect placed = t_.engine.findActive(answer)->rect;
        EXPECT_GE(placed.x, card.x + card.w) << answer << " beside the question";
        EXPECT_LE(placed.y + placed.h, 540) << answer << " within the canvas";
    }
    press(("but" + question).c_str());
    frames(1);
    EXPECT_EQ(t_.engine.findActive<TextLabel>("puanText")->text() != "0", true)
        << "the answer counted after the turn";
}

// Screen changes frame by frame through their fade, with changes beneath
// the veil while it clears (a button hovered, the game's countdown), and a
// frame drawn whole once the veil has gone.
TEST_F(RetainedFrameTest, EveryFrameOfAScreensFadeShowsWhatDrawingItWholeGives) {
    frames(1);
    press("basla");
    for (int frame = 0; frame < 16; ++frame) {
        frames(1);
        expectWholeFrame("the game screen's fade, frame " + std::to_string(frame));
    }
    press("geri");
    for (int frame = 0; frame < 16; ++frame) {
        if (frame == 4) {
            mouseTo(270, 450);
        }
        if (frame == 9) {
            mouseTo(5, 5);
        }
        frames(1);
        expectWholeFrame("the menu's fade, frame " + std::to_string(frame));
    }
    press("Yuksekskorlar");
    frames(3);
    expectWholeFrame("the leaderboard's fade");
    press("geri");
    frames(1);
    expectWholeFrame("another screen before the first's veil cleared");
    frames(20);
    expectWholeFrame("the menu, its veil gone");
}

// A screen with nothing opaque below its widgets, so that what an area
// held before shows through unless it is cleared, and changes of every kind
// a frame can bring.
TEST_F(RetainedFrameTest, ChangesOverNothingLeaveNoTrace) {
    t_.engine.registerScreen(9, [](Engine& e) {
        Object& card = e.create("card");
        card.rect = {40, 40, 200, 120};
        card.add<Image>(Color{0.9f, 0.4f, 0.2f, 0.6f}, 20);
        Object& bar = e.create("bar");
        bar.rect = {40, 200, 400, 16};
        bar.add<FillImage>();
        Object& text = e.create("text");
        text.rect = {40, 240, 400, 60};
        text.add<TextLabel>("Bir", Color{1, 1, 1, 0.8f});
        Object& cross = e.create("cross");
        cross.rect = {460, 40, 40, 40};
        cross.add<Icon>(IconShape::Cross, kWhite, 4);
        Object& check = e.create("check");
        check.rect = {460, 100, 40, 30};
        check.add<Icon>(IconShape::Check, kWhite, 5);
        Object& ring = e.create("ring");
        ring.rect = {450, 150, 60, 60};
        ring.add<Icon>(IconShape::Ring, Color{0.2f, 0.9f, 0.5f, 1}, 4, 14);
        Object& button = e.create("button");
        button.rect = {300, 560, 200, 60};
        button.add<Button>();
        Object& list = e.create("list");
        list.rect = {40, 320, 300, 200};
        list.add<ScrollView>();
        Object& rows = e.create("rows", &list);
        // The rows are 600 tall in a view of 200, so the list can scroll by 400. The offset of 90
        // set below is well within that.
        rows.rect = {40, 320, 300, 600};
        rows.add<TextLabel>("1\n2\n3\n4\n5\n6\n7\n8\n9\n10", kWhite,
                            TextStyle{.size = 40,
                                      .align = Align::Left,
                                      .wrap = false,
                                      .valign = VAlign::Top,
                                      .shrinkToFit = false});
        // A name cut at the list's right side, as the leaderboard's are.
        Object& name = e.create("name", &list);
        name.rect = {200, 330, 120, 40};
        name.add<TextLabel>("Uzun bir oyuncu adı", kWhite,
                            TextStyle{.size = 30,
                                      .align = Align::Left,
                                      .wrap = false,
                                      .shrinkToFit = false,
                                      .clipSides = true});
        Object& tag = e.create("tag");
        tag.rect = {40, 880, 100, 40};
        tag.add<TextLabel>("Kesilen yazı", kWhite,
                           TextStyle{.size = 30, .wrap = false, .clipSides = true});
        Object& cover = e.create("cover");
        cover.rect = {0, 0, 540, 960};
        cover.setLayer(Layer::Overlay);
        cover.add<Panel>(Color{0, 0, 0, 0.5f});
        // Starts hidden, so the early changes are compared without it.
        cover.setActive(false);
    });
    // Only asks for the screen; the step that follows brings it in, unlike loadNow() in SetUp.
    t_.engine.requestLoad(9);
    frames(1);
    expectWholeFrame("the screen");
    Engine& e = t_.engine;
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on one another. The card goes from x = 40 to 77 and back to 57, over part
    // of its old place. The text is changed before it is hidden, and Tab focuses the button before
    // the button moves, so that the ring has to follow. The card is destroyed last because earlier
    // changes look it up by name.
    const Change changes[] = {
        {"a translucent card moved", [&] { e.find("card")->rect.x += 37; }},
        {"and moved back over where it was", [&] { e.find("card")->rect.x -= 20; }},
        {"a bar emptied", [&] { e.findActive<FillImage>("bar")->setFill(0.3f); }},
        {"a text changed", [&] { e.findActive<TextLabel>("text")->setText("İki"); }},
        {"a text hidden", [&] { e.findActive<TextLabel>("text")->setDrawn(false); }},
        {"an icon hidden", [&] { e.find("cross")->setActive(false); }},
        {"a check moved", [&] { e.find("check")->rect.y += 9; }},
        {"a ring moved", [&] { e.find("ring")->rect.x -= 13; }},
        {"the keyboard's focus on a button", [&] { tab(); }},
        {"the focus ring moved with its button", [&] { e.find("button")->rect.y -= 40; }},
        {"a name cut in the list changed",
         [&] { e.findActive<TextLabel>("name")->setText("Kısa"); }},
        {"a cut text moved", [&] { e.find("tag")->rect.x += 25; }},
        {"a list scrolled", [&] { e.findActive<ScrollView>("list")->setOffset(90); }},
        {"an overlay shown", [&] { e.find("cover")->setActive(true); }},
        {"a card moved under it", [&] { e.find("card")->rect.y += 300; }},
        {"the overlay gone", [&] { e.find("cover")->setActive(false); }},
        {"a card destroyed", [&] { e.destroy(*e.find("card")); }},
    };
    for (const Change& change : changes) {
        change.apply();
        // One step without time for each change, so a trace left behind is reported under the
        // change that caused it.
        frames(1, 0);
        expectWholeFrame(change.what);
    }
}

}  // namespace
}  // namespace velora::platform::sdl
