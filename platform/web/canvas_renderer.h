#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/present/line_window.h"
#include "platform/present/text_layout.h"
#include "platform/scroll_extents.h"
#include "platform/theme.h"
#include "platform/web/canvas_layout.h"
#include "platform/widget_painter.h"
#include "platform/widgets.h"

namespace velora::platform::web {

// Where the pointer is, in canvas coordinates, for the pressed look: `held`
// is the button a press in progress began on.
struct PointerLook {
    float x = 0;
    float y = 0;
    bool down = false;
    const Object* held = nullptr;
};

// Draws the engine's widgets on the page's canvas with the looks of the
// desktop's renderer (raised buttons, cards with shadows, rims behind text
// that would not stand out), at the device's pixel ratio, so text is laid
// out and drawn by the browser in device pixels. Text fields draw their face
// here; their text is the real input's over the canvas, except for a field
// whose input is hidden (under an overlay), whose text is drawn here.
class CanvasRenderer final : public WidgetPainter {
  public:
    explicit CanvasRenderer(const Theme& theme) : WidgetPainter(theme) {}

    // Draws only where the frame differs from the one drawn last, unless
    // `whole` asks for the whole canvas; true when it drew only a part.
    bool draw(const Engine& engine, const CanvasLayout& layout, const PointerLook& pointer,
              const std::unordered_set<const TextInput*>& fieldsShown, bool whole = false);

    // Changes whenever what draw() would show changes; a frame with the
    // signature of the last one need not be drawn.
    std::uint64_t signature(const Engine& engine, const CanvasLayout& layout,
                            const PointerLook& pointer) const;

    // How far a scroll view's children reached below its top when it was
    // last drawn, in canvas pixels.
    float contentHeight(const ScrollView* view) const { return extents_.height(view); }

    // Text layouts made since the start; each is made once per change of
    // a widget's looks or of the scale.
    std::uint64_t layouts() const { return layouts_; }

  private:
    struct TextRun {
        std::string_view text;
        Rect box;
        TextStyle style;
        Color color;
        // The line of the label's whole text that `text` starts at, when it
        // is a window of a long list's column (present::LineWindow).
        std::size_t firstLine = 0;
    };
    struct Fitted {
        Handle<const Widget> widget;
        std::uint64_t revision = 0;
        std::size_t firstLine = 0;
        int boxWidth = 0;
        int boxHeight = 0;
        int pixelSize = 0;
        int smallest = 0;
        present::TextBlock block;
        bool used = false;
    };

    // What an object shows and where it can reach on the page, in device
    // pixels: an object whose look differs between two frames changes the
    // page only within where it reached in both.
    struct Look {
        const Object* object = nullptr;
        std::uint64_t look = 0;
        Rect reach;
        // Its colours follow what lies beneath it (a text's rim, a dimmed
        // button's face), so it is drawn again whole wherever that changes.
        bool followsBeneath = false;
    };
    void collectLooks(const Engine& engine, const Object* pressed,
                      const std::unordered_set<const TextInput*>& fieldsShown);
    // The part of the page to draw again, or none when the whole of it is.
    std::optional<Rect> changedArea(const CanvasLayout& layout) const;
    // `window`, with its first line's distance below the label's top, is
    // what of a long column is drawn.
    void drawObject(const Object& object, const Object* pressed,
                    const std::unordered_set<const TextInput*>& fieldsShown, float dy,
                    const present::LineWindow* window = nullptr, float windowTop = 0);
    void drawField(const TextInput& field, const Rect& rect, bool inputShown);
    void paintFill(const Rect& rect, Color color, float radius) override;
    void paintGradient(const Rect& rect, Color top, Color bottom, float radius) override;
    void text(const Widget& widget, const TextRun& run, int smallestPixelSize);
    const present::TextBlock& fit(const Widget& widget, const TextRun& run, int smallestPixelSize);

    CanvasLayout layout_;
    std::vector<Look> looks_;
    std::vector<Look> shownLooks_;
    CanvasLayout shownLayout_;
    bool shownValid_ = false;
    Color shownAround_;
    std::unordered_map<const Widget*, Fitted> fitted_;
    ScrollExtents extents_;
    std::uint64_t layouts_ = 0;
};

}  // namespace velora::platform::web
