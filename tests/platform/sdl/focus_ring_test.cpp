#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "app/screens/screens.h"
#include "platform/color.h"
#include "platform/sdl/front_end.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// The frame as drawn now, with the keyboard's focus.
struct Frame {
    explicit Frame(SdlFrontEnd& frontEnd) {
        const velora::testing::TempDir folder("velora-focus");
        const std::string path = (folder.path() / "frame.png").string();
        std::string error;
        EXPECT_TRUE(frontEnd.screenshot(path, error)) << error;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
    }
    ~Frame() { SDL_FreeSurface(image); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    Color at(float x, float y) const {
        const auto* p = static_cast<const Uint8*>(image->pixels) +
                        static_cast<int>(y) * image->pitch + static_cast<int>(x) * 3;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }

    SDL_Surface* image = nullptr;
};

// The ring the keyboard's focus draws round a button stands out at 3:1 from
// the face it rings and from the screen around it, on the orange button as
// on the dark ones.
TEST(FocusRing, StandsOutFromTheFaceAndFromWhatLiesAround) {
    testing::useHeadlessDrivers();
    struct Case {
        const char* button;
        int tabs;
    };
    for (const Case& c : {Case{"basla", 1}, Case{"Yuksekskorlar", 2}}) {
        SCOPED_TRACE(c.button);
        velora::testing::TestEngine t;
        t.engine.loadNow(app::kMenuScreen);
        std::string error;
        auto frontEnd = SdlFrontEnd::open(t.engine, {}, error);
        ASSERT_NE(frontEnd, nullptr) << error;
        frontEnd->step(0.5);
        const Frame unfocused(*frontEnd);
        for (int i = 0; i < c.tabs; ++i) {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_TAB;
            event.key.state = SDL_PRESSED;
            SDL_PushEvent(&event);
            frontEnd->step(0);
        }
        const Frame focused(*frontEnd);
        // Leftwards from the face at mid height: the ring is what the focus
        // changed there, its first pixel beside the face, its last beside
        // the screen.
        const Rect& r = t.engine.find(c.button)->rect;
        const float y = r.y + r.h / 2;
        float first = 0;
        float last = 0;
        for (float x = r.x - 1; x > r.x - 12; --x) {
            if (focused.at(x, y) != unfocused.at(x, y)) {
                first = first == 0 ? x : first;
                last = x;
            }
        }
        ASSERT_NE(first, 0) << "a ring is drawn";
        EXPECT_GE(contrastRatio(focused.at(first, y), focused.at(r.x + 4, y)), 3.0f)
            << "against the face";
        EXPECT_GE(contrastRatio(focused.at(last, y), focused.at(r.x - 14, y)), 3.0f)
            << "against the screen around";
    }
}

}  // namespace
}  // namespace velora::platform::sdl
