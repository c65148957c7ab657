#include "platform/web/canvas_layout.h"

#include <gtest/gtest.h>

namespace velora::platform::web {
namespace {

TEST(CanvasLayout, TheCanvasFitsWithinTheSafeAreaCentredThere) {
    struct Case {
        const char* what;
        float width;
        float height;
        Insets safe;
        CanvasLayout expected;
    };
    const Case cases[] = {
        {"its own size", 540, 960, {}, {1, 0, 0, 1}},
        {"a taller phone: across the width, centred down it", 1080, 2400, {}, {2, 0, 240, 1}},
        {"a tablet: down the height, centred across", 1536, 2048, {}, {2048.0f / 960, 192, 0, 1}},
        {"a notch and a home bar", 1080, 2400, {120, 0, 80, 0}, {2, 0, 260, 1}},
        {"insets that squeeze it", 1080, 2000, {100, 0, 60, 0}, {1840.0f / 960, 22.5f, 100, 1}},
        {"insets that leave nothing are not believed", 540, 960, {600, 0, 600, 0}, {1, 0, 0, 1}},
        {"a page of no size", 0, 0, {}, {1, -270, -480, 1}},
    };
    for (const Case& c : cases) {
        const CanvasLayout got = CanvasLayout::fit(c.width, c.height, 1, c.safe);
        EXPECT_FLOAT_EQ(got.scale, c.expected.scale) << c.what;
        EXPECT_FLOAT_EQ(got.left, c.expected.left) << c.what;
        EXPECT_FLOAT_EQ(got.top, c.expected.top) << c.what;
    }
}

TEST(CanvasLayout, ACanvasOfTheViewsShapeFillsIt) {
    // A 412x915 phone at 2.625 on its canvas, and turned on its side.
    for (const CanvasSize canvas : {CanvasSize{540, 1199}, CanvasSize{1199, 540}}) {
        const bool upright = canvas.height > canvas.width;
        const float width = upright ? 1081.5f : 2401.875f;
        const float height = upright ? 2401.875f : 1081.5f;
        const CanvasLayout got = CanvasLayout::fit(width, height, 2.625f, {}, canvas);
        const Rect page = got.toDevice(got.canvasRect());
        EXPECT_NEAR(page.x, 0, got.scale) << canvas.width;
        EXPECT_NEAR(page.y, 0, got.scale) << canvas.width;
        EXPECT_NEAR(page.w, width, 2 * got.scale) << canvas.width;
        EXPECT_NEAR(page.h, height, 2 * got.scale) << canvas.width;
    }
}

TEST(CanvasLayout, WhileAFieldIsTypedInTheScaleIsKeptAndTheFieldShows) {
    // A phone 1080 wide whose keyboard left 900 of its 1920 pixels.
    const Rect low{30, 800, 480, 60};
    const CanvasLayout kept = CanvasLayout::fitAround(1080, 900, 1, {}, 2, low);
    EXPECT_FLOAT_EQ(kept.scale, 2);
    EXPECT_FLOAT_EQ(kept.left, 0);
    EXPECT_LE(kept.top + (low.y + low.h) * kept.scale, 900 - 8) << "above the keyboard";
    EXPECT_GE(kept.top + low.y * kept.scale, 8);

    const Rect high{30, 100, 480, 60};
    const CanvasLayout top = CanvasLayout::fitAround(1080, 900, 1, {}, 2, high);
    EXPECT_GE(top.top + high.y * top.scale, 8);
    EXPECT_LE(top.top, 0) << "no bar above the canvas";
    EXPECT_GE(top.top + 960 * top.scale, 900) << "nor below it";

    const CanvasLayout unkept = CanvasLayout::fitAround(1080, 1920, 1, {}, 2, low);
    EXPECT_EQ(unkept, CanvasLayout::fit(1080, 1920, 1)) << "with room for all of it, it all shows";
}

}  // namespace
}  // namespace velora::platform::web
