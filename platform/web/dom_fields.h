#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/web/canvas_layout.h"
#include "platform/widgets.h"

namespace velora::platform::web {

// A real text input of the page over each text field the screen shows, so
// a phone raises its own keyboard, with its autocorrection and its Turkish
// letters, and the browser edits, selects and pastes. What is typed reaches
// the game as the frame's edits, cleaned as the desktop cleans typing
// (no control characters, within the field's length); what the game writes
// into a field is written into its input. An input whose field something
// drawn later covers (an overlay, a panel) hides, so nothing covered takes
// typing; the canvas then draws the field's text itself.
class DomFields {
  public:
    DomFields() = default;
    ~DomFields();
    DomFields(const DomFields&) = delete;
    DomFields& operator=(const DomFields&) = delete;

    // Opens, places and closes inputs for the fields active now.
    void sync(const Engine& engine, const CanvasLayout& layout);
    // The fields whose input shows.
    const std::unordered_set<const TextInput*>& shown() const { return shown_; }
    // The object of the field whose input has the page's focus, or null.
    const Object* focused() const;
    // The id of the input over `field`, 0 for none.
    int inputOf(const TextInput* field) const;

    // The input `id` now holds `typed`: the field and the text it gets, or
    // a null field for an input that has gone.
    struct Typed {
        TextInput* field = nullptr;
        std::string text;
    };
    Typed typed(int id, const std::string& typed);

  private:
    struct Entry {
        int id = 0;
        Handle<TextInput> field;
        // What the input holds, as far as the game knows.
        std::string text;
        Rect placed;
        float padTop = 0;
        float padBottom = 0;
        std::uint64_t revision = 0;
        bool shown = false;
        bool seen = false;
    };

    std::vector<Entry> entries_;
    std::unordered_set<const TextInput*> shown_;
    int lastId_ = 0;
};

}  // namespace velora::platform::web
