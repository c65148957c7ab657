#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/front_end.h"
#include "platform/widgets.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// A leaderboard-like list: 100 lines in a 300-pixel area that scrolls, and
// a short list that fits and so never moves.
class ScrollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::useHeadlessDrivers();
        t_.engine.registerScreen(0, [this](Engine& e) {
            Object& root = e.create("root");
            root.rect = {0, 0, 540, 960};
            root.add<Image>(kBlack);
            // Both pointers are set when this builder runs, so they are of use only after loadNow.
            long_ = &addList(e, root, "long", {20, 100, 500, 300}, 100);
            short_ = &addList(e, root, "short", {20, 500, 500, 300}, 3);
        });
        t_.engine.loadNow(0);
        std::string error;
        frontEnd_ = SdlFrontEnd::open(t_.engine, {}, error);
        ASSERT_NE(frontEnd_, nullptr) << error;
        frontEnd_->step(0);
    }

  public:
    // The column gets the same rectangle as the view, so what overflows is the text: 100 lines at
    // size 24 need some 2400 pixels or more against 300, while three lines need far less.
    static ScrollView& addList(Engine& e, Object& root, const char* name, Rect rect, int lines) {
        Object& list = e.create(name, &root);
        list.rect = rect;
        auto& view = list.add<ScrollView>();
        std::string text;
        for (int i = 0; i < lines; ++i) {
            text += "Oyuncu " + std::to_string(i) + "\n";
        }
        Object& column = e.create(std::string(name) + "Column", &list);
        column.rect = rect;
        // Shrinking would squeeze the lines into the area and leave nothing to scroll. Aligned to
        // the top, the first line is what shows at offset 0.
        column.add<TextLabel>(text, kWhite,
                              TextStyle{.size = 24,
                                        .align = Align::Left,
                                        .wrap = false,
                                        .valign = VAlign::Top,
                                        .shrinkToFit = false});
        return view;
    }

  protected:
    // The motion goes first because the wheel event is given no position here. A negative count
    // turns the wheel towards the user, which moves down the list. SDL copies pushed events, so
    // the locals may end with the call.
    void wheel(int x, int y, int notches) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = y;
        SDL_PushEvent(&motion);
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        SDL_PushEvent(&event);
        frontEnd_->step(0);
    }

    // Declared before the front end, so that the front end opened on this engine is destroyed
    // first.
    velora::testing::TestEngine t_;
    std::unique_ptr<SdlFrontEnd> frontEnd_;
    ScrollView* long_ = nullptr;
    ScrollView* short_ = nullptr;
};

TEST_F(ScrollTest, TheWheelScrollsTheListUnderThePointerWithinItsContent) {
    wheel(200, 200, -2);
    EXPECT_GT(long_->offset(), 0);
    EXPECT_EQ(short_->offset(), 0);

    // Far past the end stops with the last line at the bottom of the area.
    wheel(200, 200, -1000);
    const float end = long_->offset();
    // About 2400 pixels of text less the 300 in view leave more than 2000 to scroll.
    EXPECT_GT(end, 2000);
    wheel(200, 200, -5);
    EXPECT_EQ(long_->offset(), end);

    wheel(200, 200, 1000);
    EXPECT_EQ(long_->offset(), 0);
}

TEST_F(ScrollTest, AListThatFitsDoesNotMove) {
    wheel(200, 600, -3);
    EXPECT_EQ(short_->offset(), 0);
    EXPECT_EQ(long_->offset(), 0);
}

TEST_F(ScrollTest, AListBeneathAnOverlayStaysWhereItIs) {
    Object& cover = t_.engine.create("cover");
    cover.rect = {0, 0, 540, 960};
    cover.setLayer(Layer::Overlay);
    cover.add<Panel>(Color{0, 0, 0, 0.8f});
    // A step with the cover in place, before any input is sent to it.
    frontEnd_->step(0);
    wheel(200, 200, -2);
    SDL_Event page{};
    page.type = SDL_KEYDOWN;
    page.key.keysym.sym = SDLK_PAGEDOWN;
    SDL_PushEvent(&page);
    frontEnd_->step(0);
    EXPECT_EQ(long_->offset(), 0);

    // The same wheel turn now moves the list, which shows that the cover was what held it back.
    cover.setActive(false);
    wheel(200, 200, -2);
    EXPECT_GT(long_->offset(), 0);
}

// The light pixels of the one window the front end draws in.
int lightPixels() {
    for (Uint32 id = 1; id < 16; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
        if (renderer == nullptr) {
            continue;
        }
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 w * 4) != 0) {
            return -1;
        }
        return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](Uint32 p) {
            return ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) > 160;
        }));
    }
    return -1;
}

// A column far longer than is laid out at once, as a board of 100,000
// entries is: it scrolls to its last line, and the lines there are drawn.
TEST(LongListScroll, TheLastLinesOfAVeryLongColumnAreReachedAndDrawn) {
    testing::useHeadlessDrivers();
    velora::testing::TestEngine t;
    ScrollView* view = nullptr;
    t.engine.registerScreen(0, [&view](Engine& e) {
        Object& root = e.create("root");
        root.rect = {0, 0, 540, 960};
        root.add<Image>(kBlack);
        view = &ScrollTest::addList(e, root, "long", {20, 100, 500, 300}, 20000);
    });
    t.engine.loadNow(0);
    std::string error;
    auto frontEnd = SdlFrontEnd::open(t.engine, {}, error);
    ASSERT_NE(frontEnd, nullptr) << error;
    frontEnd->step(0);
    ASSERT_GT(lightPixels(), 0) << "the first lines";
    for (int i = 0; i < 200; ++i) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = 200;
        motion.motion.y = 200;
        SDL_PushEvent(&motion);
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = -10000;
        SDL_PushEvent(&event);
        frontEnd->step(0);
    }
    // 20,000 lines of 24-pixel text are well over 400,000 pixels tall.
    EXPECT_GT(view->offset(), 400000);
    frontEnd->step(0);
    EXPECT_GT(lightPixels(), 0) << "the last lines";
}

}  // namespace
}  // namespace velora::platform::sdl
