#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/web/canvas_layout.h"
#include "platform/web/dom_fields.h"
#include "platform/widgets.h"

namespace velora::platform::web {

// A change a screen reader hears through the page's polite live region:
// when the text of the label named `object` changes to one of `texts`
// (any text but the empty one when none are given; a panel or a shape
// changes as it comes on screen), `phrase` is said with
// its "{}" replaced by the new text, followed by what the objects named in
// `then` show (a field with its caption, a button by its name). The first
// entry that matches an object's change is the one said.
struct Spoken {
    std::string object;
    std::vector<std::string> texts;
    std::string phrase;
    std::vector<std::string> then;
};

struct AccessibleOptions {
    // The objects whose label is the screen's heading, or whose presence
    // stands for one (`text` given): the last on screen is the heading.
    struct Heading {
        std::string object;
        std::string text;
    };
    std::vector<Heading> headings;
    // Names of buttons that show no text of their own.
    std::map<std::string, std::string> names;
    std::vector<Spoken> spoken;
    // The buttons that page a long list for a screen reader.
    std::string earlierRows;
    std::string laterRows;
};

// The page's accessibility tree for the screen the canvas shows: its
// heading, its texts and buttons in reading order as real elements over
// the canvas objects they stand for (invisible, and letting taps through
// to the canvas), the fields' real inputs among them with their captions
// as names, each list as a window of rows that knows its place in the
// whole list, and the live region's announcements. Built from the
// widgets, so a screen needs nothing of its own; rebuilt only in a frame
// where what it reads has changed.
class AccessibleLayer {
  public:
    explicit AccessibleLayer(AccessibleOptions options) : options_(std::move(options)) {}

    // Rebuilds the layer when what it reads has changed; `contentHeight`
    // is how tall a list's content was drawn.
    void sync(const Engine& engine, const CanvasLayout& layout, const DomFields& fields,
              const std::function<float(const ScrollView*)>& contentHeight);

    // The button the element `key` stands for, while it can take a press.
    Button* button(const std::string& key) const;
    // The list of the element `key`, and how far a page of it moves.
    struct Page {
        const Object* view = nullptr;
        float height = 0;
    };
    Page page(const std::string& key) const;

  private:
    struct Column {
        Handle<TextLabel> label;
        std::uint64_t revision = 0;
        std::vector<std::size_t> starts;
    };

    std::uint64_t stateKey(const Engine& engine, const CanvasLayout& layout) const;
    void rebuild(const Engine& engine, const CanvasLayout& layout, const DomFields& fields,
                 const std::function<float(const ScrollView*)>& contentHeight);
    std::string spokenText(const Object& object) const;
    void announce(const Engine& engine);
    const std::vector<std::size_t>& lineStarts(const TextLabel& label);

    AccessibleOptions options_;
    bool built_ = false;
    std::uint64_t shownKey_ = 0;
    std::map<std::string, Handle<Button>> buttons_;
    struct Paged {
        Handle<ScrollView> view;
        float height = 0;
    };
    std::map<std::string, Paged> pages_;
    // How the layer names the buttons and fields it shows.
    std::vector<std::pair<Handle<Widget>, std::string>> read_;
    // What each watched object said when last looked at.
    std::map<std::string, std::pair<Handle<Component>, std::string>> heard_;
    std::map<const TextLabel*, Column> columns_;
};

}  // namespace velora::platform::web
