#include "platform/sdl/hit_test.h"

#include <gtest/gtest.h>

#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// A screen with a background, two overlapping buttons, a disabled one, a
// field, a label over a button, and an overlay panel that hides a corner.
void buildScreen(Engine& e) {
    Object& root = e.create("root");
    root.rect = {0, 0, 540, 960};
    root.add<Image>(Color{0.2f, 0.1f, 0.1f, 1});

    Object& low = e.create("low", &root);
    // low spans x from 0 to 200 and high from 100 to 300, so they share 100 to 200. That leaves x
    // = 50 for low alone, 150 for both and 250 for high alone.
    low.rect = {0, 0, 200, 100};
    low.add<Button>();
    Object& high = e.create("high", &root);
    high.rect = {100, 0, 200, 100};
    high.add<Button>();
    Object& caption = e.create("caption", &high);
    // The same rect as the button, so a press anywhere on high meets the label first.
    caption.rect = {100, 0, 200, 100};
    caption.add<TextLabel>("Bas");

    Object& off = e.create("off", &root);
    off.rect = {0, 200, 200, 100};
    off.add<Button>().setInteractable(false);

    Object& field = e.create("field", &root);
    field.rect = {0, 400, 300, 60};
    field.add<TextInput>("Ad");

    Object& under = e.create("under", &root);
    under.rect = {300, 600, 200, 100};
    under.add<Button>();
    Object& cover = e.create("cover", &root);
    // Reaches down to y = 650 over a button that spans 600 to 700. At x = 350 the button is
    // covered at y = 620 and free at 680.
    cover.rect = {250, 550, 290, 100};
    cover.add<Panel>(Color{0, 0, 0, 0.9f});

    Object& glass = e.create("glass", &root);
    glass.rect = {0, 800, 540, 160};
    glass.add<Panel>();
    Object& behind = e.create("behind", &root);
    behind.rect = {0, 850, 100, 50};
    behind.add<Button>();

    Object& hidden = e.create("hidden", &root);
    hidden.rect = {400, 0, 140, 100};
    hidden.add<Button>();
    // Made last, it would be on top at (450, 50) if it were active. The press must fall through to
    // root.
    hidden.setActive(false);
}

// A hit has a kind and an object. Blocked still names the object that stopped the press, such as a
// disabled button or the background. Nothing comes with a null object, for points outside the
// canvas.
TEST(HitTest, ThePressGoesToWhatIsDrawnOnTop) {
    velora::testing::TestEngine t;
    t.engine.registerScreen(0, buildScreen);
    t.engine.loadNow(0);

    struct Case {
        const char* where;
        float x;
        float y;
        HitKind kind;
        const char* object;
    };
    // A rect holds its left and top edges but not its right and bottom ones: with root at 0, 0 and
    // 540 by 960, the point (540, 960) is already outside.
    const Case cases[] = {
        {"a button alone", 50, 50, HitKind::Button, "low"},
        {"the later of two overlapping buttons", 150, 50, HitKind::Button, "high"},
        {"a label lets the press through to its button", 250, 50, HitKind::Button, "high"},
        {"a button that is not interactable blocks", 50, 250, HitKind::Blocked, "off"},
        {"a text field", 10, 410, HitKind::Field, "field"},
        {"an overlay panel hides the button under it", 350, 620, HitKind::Blocked, "cover"},
        {"below the overlay the button shows", 350, 680, HitKind::Button, "under"},
        {"a transparent panel lets presses through", 50, 870, HitKind::Button, "behind"},
        {"an inactive button is not there", 450, 50, HitKind::Blocked, "root"},
        {"the background blocks", 400, 300, HitKind::Blocked, "root"},
        {"the right and bottom edges are outside", 540, 960, HitKind::Nothing, nullptr},
        {"off the canvas", -5, 50, HitKind::Nothing, nullptr},
    };
    for (const Case& c : cases) {
        const Hit hit = hitTest(t.engine, c.x, c.y);
        EXPECT_EQ(hit.kind, c.kind) << c.where;
        if (c.object == nullptr) {
            EXPECT_EQ(hit.object, nullptr) << c.where;
        } else {
            // The name is read through the pointer on the next line, so a null one has to end the
            // test here.
            ASSERT_NE(hit.object, nullptr) << c.where;
            EXPECT_EQ(hit.object->name(), c.object) << c.where;
        }
    }
}

// The layer outranks creation order, both for the panel and for the button inside it. Once the
// overlay is hidden, the point that gave close gives low again.
TEST(HitTest, AnOverlayMadeBeforeTheScreenIsStillOnTop) {
    velora::testing::TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) {
        Object& cover = e.create("cover");
        cover.rect = {0, 0, 540, 200};
        cover.setLayer(Layer::Overlay);
        cover.add<Panel>(Color{0, 0, 0, 0.8f});
        Object& close = e.create("close", &cover);
        close.rect = {0, 0, 50, 50};
        close.add<Button>();
        // Runs after the cover is made, so by creation order alone the whole screen would lie over
        // it.
        buildScreen(e);
    });
    t.engine.loadNow(0);
    EXPECT_EQ(hitTest(t.engine, 10, 10).object->name(), "close");
    EXPECT_EQ(hitTest(t.engine, 150, 50).object->name(), "cover") << "over the button \"high\"";
    // The cover ends at y = 200. Below that the screen answers as usual, even while overlayShows()
    // is true.
    EXPECT_EQ(hitTest(t.engine, 150, 250).object->name(), "off") << "below the overlay";
    EXPECT_TRUE(overlayShows(t.engine));
    t.engine.find("cover")->setActive(false);
    EXPECT_FALSE(overlayShows(t.engine));
    EXPECT_EQ(hitTest(t.engine, 10, 10).object->name(), "low");
}

}  // namespace
}  // namespace velora::platform::sdl
