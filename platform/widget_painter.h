#pragma once

#include "platform/backdrops.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "platform/object.h"
#include "platform/theme.h"
#include "platform/widgets.h"

namespace velora::platform {

// The scroll view an object is drawn inside of, if any.
const Object* scrollViewAbove(const Object& object);

// What the desktop's and the browser's presenters draw alike: the shapes
// of surfaces, buttons and bars and their colours, some of which depend on
// what the frame has drawn beneath them. A presenter puts the rounded
// rectangles and gradients on its own surface; text, icons and fields it
// draws its own way.
class WidgetPainter {
  public:
    virtual ~WidgetPainter() = default;

  protected:
    explicit WidgetPainter(const Theme& theme) : theme_(theme) {}

    // A rounded rectangle and a vertical gradient on the presenter's
    // surface, in canvas coordinates.
    virtual void paintFill(const Rect& rect, Color color, float radius) = 0;
    virtual void paintGradient(const Rect& rect, Color top, Color bottom, float radius) = 0;

    void fill(const Rect& rect, Color color, float radius);
    void gradient(const Rect& rect, Color top, Color bottom, float radius);
    // Where an object is drawn: moved down by `dy` (a scrolled list moves
    // it up) and sunk with the button pressed, if it is on one.
    static Rect placed(const Object& object, const Object* pressed, float dy);
    // The object's image, gradient and panel, in that order.
    void drawSurfaces(const Object& object, const Rect& rect);
    void drawButton(const Button& button, const Rect& rect, bool hovered, bool pressed);
    // The fill ends on a whole output pixel at `scale`, as the frame's
    // signature counts it: a frame not drawn again for an unchanged
    // signature then shows what drawing it would.
    void drawBar(const FillImage& bar, const Rect& rect, float scale);
    // Where a label's text goes: a caption keeps clear of its button's or
    // field's edges.
    static Rect labelBox(const Object& object, const Rect& rect);

    Theme theme_;
    Backdrops backdrops_;
    // The shape of the canvas being drawn, set as a frame's drawing begins.
    CanvasSize canvas_;

  private:
    // The soft shadow a card of this face casts below itself.
    void dropShadow(const Rect& rect, Color face, float radius);
};

}  // namespace velora::platform
