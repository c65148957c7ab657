/*
 * Runs widget setters from a table and compares how far each moves the widget's revision counter.
 * Every row is applied twice, first for the change and then for the repeat that must not count.
 */
#include "platform/widgets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace velora::platform {
namespace {

// A front end redraws and rebuilds text on a new revision alone, so every
// change of looks must count one and a setter given the value it already
// holds must not.
TEST(Widget, EverySetterOfLooksCountsARevisionOnlyWhenTheLookChanges) {
    // The rows share these widgets and run in order, so each starts from what the rows before it
    // left behind.
    TextLabel label("15", kBlack);
    Button button;
    TextInput field;
    FillImage bar;
    ScrollView view;
    struct Case {
        const char* what;
        const Widget& widget;
        std::function<void()> set;
        std::uint64_t counted;
    };
    const Case cases[] = {
        {"a label's text", label, [&] { label.setText("14"); }, 1},
        {"a label's colour", label, [&] { label.setColor(kRed); }, 1},
        {"a label hidden", label, [&] { label.setDrawn(false); }, 1},
        {"a button turned off", button, [&] { button.setInteractable(false); }, 1},
        {"a button's handler is no look", button, [&] { button.setOnPress([] {}); }, 0},
        {"a field's text", field, [&] { field.setText("Ada"); }, 1},
        {"a field made read-only", field, [&] { field.setReadOnly(true); }, 1},
        {"a bar's fill", bar, [&] { bar.setFill(0.5f); }, 1},
        {"a bar filled past full stays as full as it was", bar,
         [&] {
             // The bar comes in at 0.5, so 1 counts one revision; 2 is held at 1 and counts none.
             bar.setFill(1);
             bar.setFill(2);
         },
         1},
        {"a list's offset", view, [&] { view.setOffset(40); }, 1},
        {"a list pulled above its top stays at the top", view,
         [&] {
             // The offset comes in at 40, so 0 counts one revision; -5 is held at 0 and counts
             // none.
             view.setOffset(0);
             view.setOffset(-5);
         },
         1},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = c.widget.revision();
        c.set();
        EXPECT_EQ(c.widget.revision() - before, c.counted) << c.what;
        // Still measured from the same start, so the total must not have moved.
        c.set();
        EXPECT_EQ(c.widget.revision() - before, c.counted) << c.what << ", set the same again";
    }
}

}  // namespace
}  // namespace velora::platform
