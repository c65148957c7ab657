#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "app/screens/screens.h"
#include "app/screens/ui.h"
#include "platform/present/text_layout.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/front_end.h"
#include "platform/sdl/text_cache.h"
#include "platform/widgets.h"
#include "protocol/limits.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// Counts pieces, not bytes: "Ğ" takes two bytes in UTF-8, so three times gives three letters and
// six bytes.
std::string repeated(const char* piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// The longest name, in the widest capitals, stays in its column: nothing of
// it is drawn between the column's edge and the list's.
TEST(ScreenFit, ALongNameIsCutAtTheEdgeOfItsColumn) {
    testing::useHeadlessDrivers();
    velora::testing::TestEngine t;
    t.engine.loadNow(app::kLeaderboardScreen);
    std::string error;
    auto frontEnd = SdlFrontEnd::open(t.engine, {}, error);
    ASSERT_NE(frontEnd, nullptr) << error;
    Object& names = *t.engine.find("nicklertxt");
    // The text must be in place before the step and the screenshot, or the picture would show the
    // column as it was loaded.
    names.get<TextLabel>()->setText(repeated("W", protocol::kMaxNameLength) + "\n");
    t.advance(0.5);
    frontEnd->step(0);

    const velora::testing::TempDir folder("velora-fit");
    const std::string path = (folder.path() / "board.png").string();
    ASSERT_TRUE(frontEnd->screenshot(path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // RGB24 gives three bytes a pixel in the order red, green, blue, whatever the file held; the x
    // * 3 below relies on it. The result is a surface of its own, so the loaded one can go at
    // once.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    const Rect list = t.engine.find("liste")->rect;
    const SDL_Color face = toSdl(app::ui::theme::kSurface);
    int drawnBeside = 0;
    // Layout coordinates serve directly as pixel indices, so the picture needs one pixel per
    // layout unit. The band is 18 rows high, and it keeps clear of the column's edge and the
    // list's right border.
    for (int y = static_cast<int>(names.rect.y) + 4; y < static_cast<int>(names.rect.y) + 22; ++y) {
        for (int x = static_cast<int>(names.rect.x + names.rect.w) + 1;
             x < static_cast<int>(list.x + list.w) - 4; ++x) {
            const auto* p = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * 3;
            // Adds one for a pixel that differs in any channel. The match is exact, so even the
            // faint edge of a letter counts.
            drawnBeside += p[0] != face.r || p[1] != face.g || p[2] != face.b;
        }
    }
    SDL_FreeSurface(image);
    EXPECT_EQ(drawnBeside, 0);
}

// A moderator reads all of a suggestion: the longest question and answers,
// without a blank to break at, fit their review fields at some size.
TEST(ScreenFit, TheLongestSuggestionFitsTheReviewFieldsWhole) {
    testing::useHeadlessDrivers();
    testing::TtfSession ttf;
    std::string error;
    auto fonts = FontLibrary::load(error);
    ASSERT_NE(fonts, nullptr) << error;
    velora::testing::TestEngine t;
    t.engine.loadNow(app::kSuggestionScreen);
    struct Case {
        const char* field;
        std::size_t length;
    };
    const Case cases[] = {{"kontrolsoru", protocol::kMaxQuestionLength},
                          {"kontroldogru", protocol::kMaxAnswerLength},
                          {"kontroly3", protocol::kMaxAnswerLength}};
    for (const Case& c : cases) {
        const Object& object = *t.engine.find(c.field);
        const TextStyle& style = object.get<TextInput>()->style();
        ASSERT_TRUE(style.wrap) << c.field;
        // Well inside the field, whatever its padding.
        const auto width = static_cast<int>(object.rect.w) - 40;
        const auto height = static_cast<int>(object.rect.h) - 20;
        const present::TextBlock block =
            present::fitText(repeated("Ğ", c.length), width, height, static_cast<int>(style.size),
                             {.wrap = true}, *fonts);
        EXPECT_TRUE(block.fits) << c.field;
        EXPECT_GE(block.pixelSize, 11) << c.field << ": still readable";
    }
}

}  // namespace
}  // namespace velora::platform::sdl
