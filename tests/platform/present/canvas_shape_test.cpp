#include "platform/present/canvas_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velora::platform::present {
namespace {

TEST(CanvasShape, EachViewGetsACanvasOfItsOwnShape) {
    struct Case {
        const char* what;
        float width;
        float height;
        CanvasSize expected;
    };
    const Case cases[] = {
        {"the design's own size", 540, 960, {540, 960}},
        {"a small phone of the design's shape", 360, 640, {540, 960}},
        {"a long phone: taller", 412, 915, {540, 1199}},
        {"the long phone on its side: two columns", 915, 412, {1199, 540}},
        {"a tablet: wider, for a column and the backdrop", 768, 1024, {720, 960}},
        {"a desktop window: upright column, the backdrop beside it", 1280, 800, {1536, 960}},
        {"a low window: on its side", 800, 480, {1080, 648}},
        {"a window just high enough for a column", 1024, 600, {1638, 960}},
        {"no size", 0, 0, {}},
        {"a size that is no number", std::numeric_limits<float>::quiet_NaN(), 500, {}},
        {"an endless size", std::numeric_limits<float>::infinity(), 500, {}},
    };
    for (const Case& c : cases) {
        const CanvasSize got = canvasFor(c.width, c.height);
        EXPECT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_EQ(got.height, c.expected.height) << c.what;
        if (c.width > 0 && std::isfinite(c.width)) {
            // It fills the view: the bars left are less than a canvas pixel.
            const float scale = std::min(c.width / static_cast<float>(got.width),
                                         c.height / static_cast<float>(got.height));
            EXPECT_LT(c.width / scale - static_cast<float>(got.width), 1) << c.what;
            EXPECT_LT(c.height / scale - static_cast<float>(got.height), 1) << c.what;
        }
    }
}

}  // namespace
}  // namespace velora::platform::present
