#include <gtest/gtest.h>

#include <string>

#include "app/screens/screens.h"
#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::app {
namespace {

using velora::testing::TestEngine;

// The about panel credits what the build it is in was made with, and its
// source address opens where the game's links go.
TEST(AboutPanel, CreditsWhatEachBuildUsesAndTheSourceIsALink) {
    struct Case {
        BuildKind build;
        const char* credited;
        const char* notCredited;
    };
    const Case cases[] = {
        {BuildKind::Desktop, "SDL2, SDL_ttf, SDL_mixer, libcurl, OpenSSL", "Emscripten"},
        {BuildKind::Browser, "Emscripten", "SDL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credited);
        HostOptions options = velora::testing::localHost();
        options.links = LinkKind::Logged;
        options.screens.build = c.build;
        TestEngine t(options);
        t.engine.loadNow(kMenuScreen);
        t.advance(0.5);
        ASSERT_EQ(t.press("hakkinda"), platform::PressResult::Pressed);
        const std::string& credits =
            t.engine.findActive<platform::TextLabel>("emegiGecenler")->text();
        EXPECT_NE(credits.find(c.credited), std::string::npos) << credits;
        EXPECT_EQ(credits.find(c.notCredited), std::string::npos) << credits;
        ASSERT_EQ(t.press("kaynak"), platform::PressResult::Pressed);
        EXPECT_TRUE(t.logged.contains("Open link: https://git.velora.example/velora/velora-quiz"));
    }
}

}  // namespace
}  // namespace velora::app
