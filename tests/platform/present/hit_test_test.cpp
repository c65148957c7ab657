#include "platform/present/hit_test.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::platform::present {
namespace {

// A screen with a background, two overlapping buttons, a disabled one, a
// field, a label over a button, an overlay panel that hides a corner, and a
// veil that is only a look over a button.
void buildScreen(Engine& e) {
    Object& root = e.create("root");
    root.rect = {0, 0, 540, 960};
    root.add<Image>(Color{0.2f, 0.1f, 0.1f, 1});

    Object& low = e.create("low", &root);
    low.rect = {0, 0, 200, 100};
    low.add<Button>();
    Object& high = e.create("high", &root);
    high.rect = {100, 0, 200, 100};
    high.add<Button>();
    Object& caption = e.create("caption", &high);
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
    cover.rect = {250, 550, 290, 100};
    cover.add<Panel>(Color{0, 0, 0, 0.9f});

    Object& glass = e.create("glass", &root);
    glass.rect = {0, 800, 540, 160};
    glass.add<Panel>();
    Object& behind = e.create("behind", &root);
    behind.rect = {0, 850, 100, 50};
    behind.add<Button>();

    Object& veiled = e.create("veiled", &root);
    veiled.rect = {0, 720, 200, 50};
    veiled.add<Button>();
    Object& veil = e.create("veil", &root);
    veil.rect = {0, 710, 540, 80};
    veil.add<Image>(Color{0, 0, 0, 0.7f}).letPressesThrough();

    Object& hidden = e.create("hidden", &root);
    hidden.rect = {400, 0, 140, 100};
    hidden.add<Button>();
    hidden.setActive(false);
}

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
        {"a veil that is only a look lets the press through to its button", 50, 740,
         HitKind::Button, "veiled"},
        {"and beside the button to the background", 400, 740, HitKind::Blocked, "root"},
        {"the right and bottom edges are outside", 540, 960, HitKind::Nothing, nullptr},
        {"off the canvas", -5, 50, HitKind::Nothing, nullptr},
    };
    for (const Case& c : cases) {
        const Hit hit = hitTest(t.engine, c.x, c.y);
        EXPECT_EQ(hit.kind, c.kind) << c.where;
        if (c.object == nullptr) {
            EXPECT_EQ(hit.object, nullptr) << c.where;
        } else {
            ASSERT_NE(hit.object, nullptr) << c.where;
            EXPECT_EQ(hit.object->name(), c.object) << c.where;
        }
    }
}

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
        buildScreen(e);
    });
    t.engine.loadNow(0);
    EXPECT_EQ(hitTest(t.engine, 10, 10).object->name(), "close");
    EXPECT_EQ(hitTest(t.engine, 150, 50).object->name(), "cover") << "over the button \"high\"";
    EXPECT_EQ(hitTest(t.engine, 150, 250).object->name(), "off") << "below the overlay";
    EXPECT_TRUE(overlayShows(t.engine));
    t.engine.find("cover")->setActive(false);
    EXPECT_FALSE(overlayShows(t.engine));
    EXPECT_EQ(hitTest(t.engine, 10, 10).object->name(), "low");
}

// Small controls on a background: two buttons 40 high with a gap of 10, a
// disabled one, a field, a button on a panel, and a button under a cover.
void buildSmallControls(Engine& e) {
    Object& root = e.create("root");
    root.rect = {0, 0, 540, 960};
    root.add<Image>(Color{0.2f, 0.1f, 0.1f, 1});
    auto add = [&](const char* name, Rect rect, Object* parent) -> Object& {
        Object& o = e.create(name, parent);
        o.rect = rect;
        return o;
    };
    add("upper", {100, 100, 200, 40}, &root).add<Button>();
    add("lower", {100, 150, 200, 40}, &root).add<Button>();
    add("off", {100, 300, 200, 40}, &root).add<Button>().setInteractable(false);
    add("field", {100, 400, 300, 40}, &root).add<TextInput>("Ad");
    Object& sheet = add("sheet", {0, 500, 540, 200}, &root);
    sheet.add<Panel>(Color{0.1f, 0.1f, 0.1f, 1});
    add("onSheet", {100, 600, 200, 40}, &sheet).add<Button>();
    add("covered", {100, 800, 200, 40}, &root).add<Button>();
    add("cover", {0, 780, 540, 45}, &root).add<Panel>(Color{0, 0, 0, 0.9f});
    add("big", {350, 100, 100, 100}, &root).add<Button>();
}

TEST(HitTest, ASmallControlTakesPressesWithinAFingersReach) {
    velora::testing::TestEngine t;
    t.engine.registerScreen(0, buildSmallControls);
    t.engine.loadNow(0);

    struct Case {
        const char* where;
        float reach;
        float x;
        float y;
        HitKind kind;
        const char* object;
    };
    const Case cases[] = {
        {"without a reach the background takes it", 0, 150, 95, HitKind::Blocked, "root"},
        {"just above a small button", 60, 150, 95, HitKind::Button, "upper"},
        {"just below it", 60, 150, 144, HitKind::Button, "upper"},
        {"nearer the lower one", 60, 150, 147, HitKind::Button, "lower"},
        {"beyond the reach", 60, 150, 88, HitKind::Blocked, "root"},
        {"sideways a wide button grows not", 60, 95, 120, HitKind::Blocked, "root"},
        {"a disabled button takes none", 60, 150, 296, HitKind::Blocked, "root"},
        {"its own face stays its own", 60, 150, 320, HitKind::Blocked, "off"},
        {"a field", 60, 150, 396, HitKind::Field, "field"},
        {"from the panel it lies on", 60, 150, 595, HitKind::Button, "onSheet"},
        {"not from what is drawn above it", 60, 150, 796, HitKind::Blocked, "cover"},
        {"nor where it is covered at its middle", 60, 150, 845, HitKind::Blocked, "root"},
        {"a big button grows not", 60, 400, 96, HitKind::Blocked, "root"},
    };
    for (const Case& c : cases) {
        const Hit hit = hitTest(t.engine, c.x, c.y, c.reach);
        EXPECT_EQ(hit.kind, c.kind) << c.where;
        ASSERT_NE(hit.object, nullptr) << c.where;
        EXPECT_EQ(hit.object->name(), c.object) << c.where;
    }
}

// Two lists that overlap, the lower drawn later, and one that is hidden.
void buildLists(Engine& e) {
    Object& upper = e.create("upper");
    upper.rect = {0, 0, 540, 400};
    upper.add<ScrollView>();
    Object& lower = e.create("lower");
    lower.rect = {0, 300, 540, 400};
    lower.add<ScrollView>();
    Object& gone = e.create("gone");
    gone.rect = {0, 700, 540, 200};
    gone.add<ScrollView>();
    gone.setActive(false);
}

TEST(ScrollTarget, AScrollMovesTheTopmostListUnderThePointerOrThePageKeysTheFirst) {
    struct Case {
        const char* what;
        bool overlay;
        ScrollTarget target;
        float y;
        const char* list;
    };
    const Case cases[] = {
        {"a list alone under the pointer", false, ScrollTarget::UnderPointer, 100, "upper"},
        {"where two overlap, the one drawn later", false, ScrollTarget::UnderPointer, 350, "lower"},
        {"a hidden list is not there", false, ScrollTarget::UnderPointer, 800, nullptr},
        {"the page keys take the first wherever the pointer is", false, ScrollTarget::FirstOnScreen,
         800, "upper"},
        {"under an overlay only its own list", true, ScrollTarget::UnderPointer, 100, nullptr},
        {"the overlay's own list", true, ScrollTarget::UnderPointer, 950, "sheet"},
        {"the page keys under an overlay", true, ScrollTarget::FirstOnScreen, 100, "sheet"},
    };
    for (const Case& c : cases) {
        velora::testing::TestEngine t;
        t.engine.registerScreen(0, [&c](Engine& e) {
            buildLists(e);
            if (c.overlay) {
                Object& sheet = e.create("sheet");
                sheet.rect = {0, 900, 540, 60};
                sheet.setLayer(Layer::Overlay);
                sheet.add<ScrollView>();
            }
        });
        t.engine.loadNow(0);
        const Object* found = scrollTarget(t.engine, 10, c.y, c.target);
        if (c.list == nullptr) {
            EXPECT_EQ(found, nullptr) << c.what;
        } else {
            ASSERT_NE(found, nullptr) << c.what;
            EXPECT_EQ(found->name(), c.list) << c.what;
        }
    }
}

TEST(ScrollTarget, ScrollsInOneFrameAddUpWithinWhatTheContentAllows) {
    struct Case {
        const char* what;
        float offset;
        float content;
        std::vector<float> moves;
        float last;
    };
    // The list is 400 tall.
    const Case cases[] = {
        {"one move", 0, 1000, {120}, 120},
        {"moves in a frame start where the last left it", 50, 1000, {100, -30}, 120},
        {"no further up than the top", 80, 1000, {-50, -50}, 0},
        {"no further down than the content's end", 500, 1000, {80, 80}, 600},
        {"a list whose content fits stays", 0, 300, {200}, 0},
    };
    for (const Case& c : cases) {
        velora::testing::TestEngine t;
        t.engine.registerScreen(0, buildLists);
        t.engine.loadNow(0);
        Object& list = *t.engine.find("upper");
        list.get<ScrollView>()->setOffset(c.offset);
        FrameInput input;
        for (float dy : c.moves) {
            queueScroll(input, list, c.content, dy);
        }
        ASSERT_EQ(input.scrolls.size(), c.moves.size()) << c.what;
        EXPECT_EQ(input.scrolls.back().view, list.get<ScrollView>()) << c.what;
        EXPECT_FLOAT_EQ(input.scrolls.back().offset, c.last) << c.what;
    }
}

}  // namespace
}  // namespace velora::platform::present
