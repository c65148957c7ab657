/*
 * Checks that the colours drawn in a frame are remembered well enough to choose a readable rim for
 * text. Each test clears a Backdrops to start a frame, records fills in drawing order, then asks
 * for the colour at a point or the rim an ink needs over a rectangle. Order matters, since a
 * translucent fill blends with what was recorded before it.
 */
#include "platform/backdrops.h"

#include <gtest/gtest.h>

#include <optional>

namespace velora::platform {
namespace {

void expectColor(Color seen, Color wanted, const char* what) {
    EXPECT_NEAR(seen.r, wanted.r, 1e-5f) << what;
    EXPECT_NEAR(seen.g, wanted.g, 1e-5f) << what;
    EXPECT_NEAR(seen.b, wanted.b, 1e-5f) << what;
    EXPECT_NEAR(seen.a, wanted.a, 1e-5f) << what;
}

TEST(Backdrops, WhatShowsAtAPointIsTheLastDrawnThereSeenOverWhatLayBeneath) {
    Backdrops drawn;
    drawn.clear();
    expectColor(drawn.at(10, 10), kBlack, "a frame starts over black");
    drawn.draw({0, 0, 100, 100}, Color{1, 0, 0, 1});
    // Spans x from 50 to 150, so its centre (100, 50) lies just past the red square and half white
    // over black gives 0.5 grey. Blending at (60, 10) itself, over red, would give (1, 0.5, 0.5)
    // instead.
    drawn.draw({50, 0, 100, 100}, Color{1, 1, 1, 0.5f});
    expectColor(drawn.at(10, 10), Color{1, 0, 0, 1}, "an opaque fill");
    expectColor(drawn.at(140, 10), Color{0.5f, 0.5f, 0.5f, 1},
                "a translucent one over black beneath its centre");
    expectColor(drawn.at(60, 10), Color{0.5f, 0.5f, 0.5f, 1},
                "it keeps the colour it took over its centre");
    expectColor(drawn.at(10, 150), kBlack, "outside all of them");
    drawn.clear();
    expectColor(drawn.at(10, 10), kBlack, "a new frame forgets the last");
}

TEST(Backdrops, TextThatWouldNotStandOutGetsTheRimThatDoes) {
    Theme theme;
    theme.darkRim = Color{0.1f, 0.1f, 0.2f, 1};
    theme.lightRim = Color{0.9f, 0.9f, 1, 1};
    struct Case {
        const char* what;
        Color beneath;
        Color ink;
        std::optional<Color> rim;
    };
    const Case cases[] = {
        {"white on black stands out", kBlack, kWhite, std::nullopt},
        {"dark on black takes the light rim", kBlack, Color{0.15f, 0.15f, 0.15f, 1},
         theme.lightRim},
        {"light on white takes the dark rim", kWhite, Color{0.85f, 0.85f, 0.85f, 1}, theme.darkRim},
        {"faint white ink is seen as grey on black", kBlack, Color{1, 1, 1, 0.1f}, theme.lightRim},
    };
    for (const Case& c : cases) {
        Backdrops drawn;
        drawn.clear();
        drawn.draw({0, 0, 540, 960}, c.beneath);
        const std::optional<Color> rim = drawn.rimFor(c.ink, {100, 100, 200, 50}, theme);
        // Ends the test when just one side holds a rim, so the dereference of both below is valid.
        ASSERT_EQ(rim.has_value(), c.rim.has_value()) << c.what;
        if (rim) {
            expectColor(*rim, *c.rim, c.what);
        }
    }
}

}  // namespace
}  // namespace velora::platform
