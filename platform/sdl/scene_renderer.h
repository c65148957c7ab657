#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/present/line_window.h"
#include "platform/scroll_extents.h"
#include "platform/sdl/draw_step.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/retained_frame.h"
#include "platform/sdl/text_cache.h"
#include "platform/theme.h"
#include "platform/widget_painter.h"
#include "platform/widgets.h"

namespace velora::platform::sdl {

// Where the mouse or finger is, in canvas coordinates, for hover and
// pressed looks. `held` is the button the press began on, if any.
struct PointerState {
    float x = 0;
    float y = 0;
    bool over = false;
    bool down = false;
    const Object* held = nullptr;
};

// The field that has the keyboard, and its caret as a byte offset; or the
// button the keyboard would press.
struct FocusState {
    const TextInput* field = nullptr;
    std::size_t caret = 0;
    const Button* button = nullptr;
};

// Text to draw in a box, in canvas coordinates.
struct TextRun {
    std::string_view text;
    Rect box;
    TextStyle style;
    Color color;
    // The line of the label's whole text that `text` starts at, when it is a
    // window of a long list's column (present::LineWindow).
    std::size_t firstLine = 0;
};

// Draws the engine's widgets, in the colours of the theme where a widget
// names none. Drawing only reads the engine's state.
//
// Every drawing goes through paint(), fill(), gradient(), line(), outline(),
// copy() and the clip: a window frame is recorded as steps and only where
// they differ from the frame on screen drawn again (RetainedFrame). A widget kind that
// drawObject() does not know may draw some other way, so a frame with one is
// drawn in full, straight into the window.
class SceneRenderer final : public WidgetPainter {
  public:
    SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts, const Theme& theme);

    // Every live object that is active in the hierarchy, in drawing order,
    // into the current render target at once (a screenshot); `scale` is
    // output pixels per canvas pixel.
    void draw(const Engine& engine, const PointerState& pointer, const FocusState& focus,
              float scale);
    // The same frame into the window over the theme's letterbox, drawing
    // only what changed since the frame last shown this way.
    void present(const Engine& engine, const PointerState& pointer, const FocusState& focus,
                 float scale);
    // The next present() draws the whole frame (the window was exposed).
    void forgetShown() { shown_.forget(); }

    TextCache& textCache() { return texts_; }

    // Changes whenever what draw() would show changes: which objects are
    // shown, their widgets' looks, fills to the output pixel, the pointer's
    // hover and press, the focus. A frame with the signature of the last one
    // need not be drawn again.
    std::uint64_t signature(const Engine& engine, const PointerState& pointer,
                            const FocusState& focus, float scale) const;

    // How far a scroll view's children reached below its top when it was
    // last drawn, in canvas pixels; 0 for one not drawn yet.
    float contentHeight(const ScrollView* view) const { return extents_.height(view); }

  private:
    // Walks the objects in drawing order; with `recording_`, each drawing is
    // kept as a step instead of drawn.
    void walk(const Engine& engine, const PointerState& pointer, const FocusState& focus,
              float scale);
    // `dy` moves the object down (a scrolled list moves it up); `window`,
    // with its first line's distance below the label's top, is what of a
    // long column is drawn.
    void drawObject(const Object& object, const Object* hovered, const Object* pressed,
                    const FocusState& focus, float dy = 0,
                    const present::LineWindow* window = nullptr, float windowTop = 0);
    // Draws an object inside the scroll view that holds it: moved up by the
    // view's offset and clipped to the view.
    void drawScrolled(const Object& object, const Object& viewObject, const ScrollView& view,
                      const Object* hovered, const Object* pressed, const FocusState& focus);
    // The ring around the button the keyboard would press.
    void focusRing(const Rect& rect, Color face);
    void drawIcon(const Icon& icon, const Rect& rect);
    void drawField(const TextInput& field, const Rect& rect, const FocusState& focus);
    void paintFill(const Rect& rect, Color color, float radius) override;
    void paintGradient(const Rect& rect, Color top, Color bottom, float radius) override;
    // A stroke with square ends `width` wide.
    void line(SDL_FPoint from, SDL_FPoint to, float width, Color color);
    // The outline of a rounded rectangle, `width` thick, centred on its edge.
    void outline(const Rect& rect, float radius, float width, Color color);
    // A texture to where it goes.
    void copy(const RenderedText& rendered, const SDL_FRect& where);
    // What is drawn until clearClip() stays inside `clip`, in canvas pixels.
    void setClip(const SDL_Rect& clip);
    void clearClip();
    // Draws the step now or keeps it, within the clip set.
    void paint(DrawStep step);
    // The widget's text, cached under the widget, fitted to its box.
    void text(const Widget& widget, const TextRun& run);
    const RenderedText& render(const Widget& widget, const TextRun& run, int smallestPixelSize);
    // Where a rendered text goes in its box, snapped to whole output pixels.
    SDL_FRect place(const RenderedText& rendered, const Rect& box, Align align) const;

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    TextCache texts_;
    float scale_ = 1;
    bool recording_ = false;
    std::vector<DrawStep> steps_;
    const Object* owner_ = nullptr;
    bool clipped_ = false;
    SDL_Rect clip_{};
    // Whether the frame walked has a widget kind drawObject() does not know.
    bool unknownKinds_ = false;
    RetainedFrame shown_;
    ScrollExtents extents_;
};

}  // namespace velora::platform::sdl
