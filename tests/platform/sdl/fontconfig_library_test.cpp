#include "platform/sdl/fontconfig_library.h"

#include <gtest/gtest.h>

#include <string>

namespace velora::platform::sdl {
namespace {

// The search the game falls back on when the faces are not where their
// package puts them: fontconfig loaded by name, its functions found, and
// each weight matched to its own file of the installed family.
TEST(FontconfigSearch, FindsEachWeightOfTheInstalledFamily) {
    struct Case {
        const char* pattern;
        const char* file;
    };
    const Case cases[] = {{"DejaVu Sans:weight=regular", "/DejaVuSans.ttf"},
                          {"DejaVu Sans:weight=bold", "/DejaVuSans-Bold.ttf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string path;
        std::string error;
        ASSERT_TRUE(findFontFile(c.pattern, path, error)) << error;
        EXPECT_TRUE(path.ends_with(c.file)) << path;
    }
}

}  // namespace
}  // namespace velora::platform::sdl
