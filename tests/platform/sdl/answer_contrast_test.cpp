/*
 * Measures whether the result shown on an answer card can be read, using the pixels that are
 * really drawn. A case names a card and an act that makes it show a result; the test plays the
 * game that far, takes the label's colour from the widget and the face's colour from a screenshot,
 * and compares the two. A fresh engine and front end per case keep one answer from affecting the
 * next.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/screens/screens.h"
#include "game/oyun.h"
#include "platform/color.h"
#include "platform/sdl/front_end.h"
#include "platform/widgets.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// The colour drawn at a canvas point of the game screen as it shows now.
Color drawnAt(SdlFrontEnd& frontEnd, int x, int y) {
    const velora::testing::TempDir folder("velora-contrast");
    const std::string path = (folder.path() / "frame.png").string();
    std::string error;
    EXPECT_TRUE(frontEnd.screenshot(path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // Converted so that a pixel is three bytes in the order red, green, blue, however the PNG was
    // stored; the x * 3 below relies on it. Rows are stepped by pitch, since a row may be padded
    // beyond its width.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    const auto* p = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * 3;
    // Copied out, and scaled from 0..255 to 0..1, before the surface that holds the pixels is
    // freed.
    const Color seen{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    SDL_FreeSurface(image);
    return seen;
}

// Every result an answer card shows, read off the drawn frame: its label's
// colour, which the game gives it, against the face drawn around it.
TEST(AnswerContrast, EveryResultReadsAtFourAndAHalfToOneAtLeast) {
    // Must come before a front end is opened, as SDL picks its drivers when it starts up.
    testing::useHeadlessDrivers();
    struct Case {
        const char* what;
        // Works out the card's object name from the game's state, since the right answer is not
        // fixed: an answer of "a" makes the right card "buta".
        std::function<std::string(const game::oyun&)> card;
        std::function<void(velora::testing::TestEngine&, const std::string&)> act;
    };
    const Case cases[] = {
        {"a right answer", [](const game::oyun& g) { return "but" + g.state().mevcutcevap; },
         [](velora::testing::TestEngine& t, const std::string& card) { t.press(card.c_str()); }},
        {"a wrong answer",
         [](const game::oyun& g) {
             // Takes "butb" if "a" is right and "buta" otherwise, so the card pressed is never the
             // right one.
             return std::string(g.state().mevcutcevap == "a" ? "butb" : "buta");
         },
         [](velora::testing::TestEngine& t, const std::string& card) { t.press(card.c_str()); }},
        {"a time-out", [](const game::oyun&) { return std::string("butc"); },
         [](velora::testing::TestEngine& t, const std::string&) { t.advance(15.2); }},
    };
    for (const Case& c : cases) {
        velora::testing::TestEngine t;
        t.engine.loadNow(app::kGameScreen);
        std::string error;
        auto frontEnd = SdlFrontEnd::open(t.engine, {}, error);
        ASSERT_NE(frontEnd, nullptr) << error;
        t.advance(3.5);
        // Looked up before the act, while the state still belongs to the question about to be
        // answered.
        const std::string card = c.card(*t.engine.findActive<game::oyun>("Canvas"));
        c.act(t, card);
        frontEnd->step(0);
        const Object& object = *t.engine.find(card.c_str());
        // Relies on the label being the card's second child.
        const Color ink = object.children()[1]->get<TextLabel>()->color();
        // Without this check a card still in plain black could pass on contrast alone and prove
        // nothing about results.
        ASSERT_NE(ink, kBlack) << c.what << ": the card shows a result";
        // Beside the option text, inside the card's rounded corner.
        const Color face = drawnAt(*frontEnd, static_cast<int>(object.rect.x + object.rect.w - 10),
                                   static_cast<int>(object.rect.y + 10));
        // 4.5 to 1 is the WCAG AA minimum for text of normal size.
        EXPECT_GE(contrastRatio(ink, face), 4.5f) << c.what;
    }
}

}  // namespace
}  // namespace velora::platform::sdl
