#include "platform/present/surround.h"

#include <gtest/gtest.h>

#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::platform::present {
namespace {

constexpr Color kFallback{0.05f, 0.02f, 0.04f, 1};
constexpr Color kBackground{0.2f, 0.1f, 0.1f, 1};
constexpr Color kSheet{0.1f, 0.3f, 0.2f, 1};

// A screen's background, a card on it, a sheet over the whole canvas that
// starts hidden, and a half-clear veil over everything.
void buildScreen(Engine& e) {
    Object& root = e.create("root");
    root.rect = {0, 0, 540, 960};
    root.add<Image>(kBackground);
    Object& card = e.create("card", &root);
    card.rect = {30, 100, 480, 300};
    card.add<Image>(Color{1, 1, 1, 1});
    Object& sheet = e.create("sheet", &root);
    sheet.rect = {0, 0, 540, 960};
    sheet.add<Panel>(kSheet);
    sheet.setActive(false);
    Object& veil = e.create("veil");
    veil.rect = {0, 0, 540, 960};
    veil.add<Image>(Color{0, 0, 0, 0.5f});
    veil.setActive(false);
}

TEST(Surround, TheColourRoundTheCanvasIsWhatCoversItsEdges) {
    velora::testing::TestEngine t;
    t.engine.registerScreen(0, buildScreen);
    t.engine.loadNow(0);
    struct Case {
        const char* what;
        bool sheet;
        bool veil;
        Color seen;
    };
    const Case cases[] = {
        {"the background, not a card on it", false, false, kBackground},
        {"a sheet over all of it", true, false, kSheet},
        {"a veil over the background", false, true, Color{0.1f, 0.05f, 0.05f, 1}},
        {"a veil over the sheet", true, true, Color{0.05f, 0.15f, 0.1f, 1}},
    };
    for (const Case& c : cases) {
        t.engine.find("sheet")->setActive(c.sheet);
        t.engine.find("veil")->setActive(c.veil);
        const Color seen = surround(t.engine, kFallback);
        EXPECT_NEAR(seen.r, c.seen.r, 1e-6) << c.what;
        EXPECT_NEAR(seen.g, c.seen.g, 1e-6) << c.what;
        EXPECT_NEAR(seen.b, c.seen.b, 1e-6) << c.what;
        EXPECT_EQ(seen.a, 1) << c.what;
    }
    t.engine.find("veil")->setActive(false);
    t.engine.find("root")->setActive(false);
    EXPECT_EQ(surround(t.engine, kFallback), kFallback) << "nothing covers the canvas";
}

}  // namespace
}  // namespace velora::platform::present
