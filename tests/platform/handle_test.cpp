/*
 * Checks that a Handle gives its pointer while the component it was set from lives and reads null
 * once that component is gone. One test runs a table of actions on an engine whose screen 0 is
 * loaded, with a new HandleScreens for each row. The other tests use no engine and work on
 * TextLabels directly.
 */
#include "platform/handle.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/widgets.h"
#include "tests/support/reused_slot.h"
#include "tests/support/test_engine.h"

namespace velora::platform {
namespace {

using velora::testing::TestEngine;

// Screen 0: a persistent root "kept" and a plain root "plain", each with a
// labelled child; screen 1 is empty.
struct HandleScreens {
    TestEngine t;
    int builds = 0;

    HandleScreens() {
        t.engine.registerScreen(0, [this](Engine& e) {
            // The builder runs again on a reload of screen 0, while the persistent pair is still
            // there from the first load. Counting the builds creates that pair once; "plain" is
            // made anew each time.
            if (++builds == 1) {
                Object& kept = e.create("kept");
                e.markPersistent(kept);
                e.create("keptLabel", &kept).add<TextLabel>("kalır");
            }
            Object& plain = e.create("plain");
            e.create("plainLabel", &plain).add<TextLabel>("gider");
        });
        t.engine.registerScreen(1, [](Engine&) {});
        t.engine.loadNow(0);
    }
    TextLabel* label(const char* name) const { return t.engine.find(name)->get<TextLabel>(); }
};

TEST(Handle, ReadsNullFromTheMomentItsObjectIsDestroyed) {
    struct Case {
        const char* what;
        const char* held;
        std::function<void(HandleScreens&)> act;
        bool alive;
    };
    const Case cases[] = {
        {"untouched", "plainLabel", [](HandleScreens&) {}, true},
        {"its own object destroyed, before the memory goes", "plainLabel",
         [](HandleScreens& s) { s.t.engine.destroy(*s.t.engine.find("plainLabel")); }, false},
        {"its parent destroyed", "plainLabel",
         [](HandleScreens& s) { s.t.engine.destroy(*s.t.engine.find("plain")); }, false},
        {"and after the memory was released", "plainLabel",
         [](HandleScreens& s) {
             s.t.engine.destroy(*s.t.engine.find("plain"));
             // The rows above read the handle straight after destroy(); here a frame runs in
             // between, so the handle is read after the object's memory is released.
             s.t.frame();
         },
         false},
        {"hidden is not gone", "plainLabel",
         [](HandleScreens& s) { s.t.engine.find("plain")->setActive(false); }, true},
        {"a screen load", "plainLabel", [](HandleScreens& s) { s.t.engine.loadNow(1); }, false},
        {"a load of the same screen", "plainLabel", [](HandleScreens& s) { s.t.engine.loadNow(0); },
         false},
        {"a persistent object across a load", "keptLabel",
         [](HandleScreens& s) { s.t.engine.loadNow(1); }, true},
    };
    for (const Case& c : cases) {
        // Actions destroy objects or change the screen, so no row may inherit the state of
        // another. The raw label pointer only supplies an address to compare with and is never
        // dereferenced after act().
        HandleScreens s;
        TextLabel* label = s.label(c.held);
        const Handle<TextLabel> handle = label;
        const Handle<const Widget> widget = handle;
        c.act(s);
        EXPECT_EQ(handle.get(), c.alive ? label : nullptr) << c.what;
        EXPECT_EQ(static_cast<bool>(handle), c.alive) << c.what;
        EXPECT_EQ(widget.get(), c.alive ? label : nullptr) << c.what << ", as its base";
    }
}

TEST(Handle, ANewComponentAtTheOldAddressIsNotTheOneHeld) {
    velora::testing::ReusedSlot<TextLabel> slot;
    TextLabel* address = &slot.make("ilk");
    const Handle<TextLabel> first = address;
    TextLabel& second = slot.make("ikinci");
    // Needed for the test to mean anything: at a different address, even a handle that compared
    // nothing but addresses would pass.
    ASSERT_EQ(&second, address);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(Handle<TextLabel>(&second).get(), &second);
}

TEST(Handle, AnEmptyOrResetHandleReadsNull) {
    TextLabel label("x");
    Handle<TextLabel> handle;
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(Handle<TextLabel>(nullptr).get(), nullptr);
    handle = &label;
    EXPECT_EQ(handle->text(), "x");
    handle.reset();
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace velora::platform
