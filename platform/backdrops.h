#pragma once

#include <optional>
#include <vector>

#include "platform/color.h"
#include "platform/object.h"
#include "platform/theme.h"

namespace velora::platform {

// The colours a frame has drawn so far, for the looks that depend on what
// lies beneath them: dimmed faces that fade into it and rims behind text
// that would not stand out from it.
class Backdrops {
  public:
    // A new frame: black beneath everything.
    void clear();
    // `color` drawn over `rect` shows as itself over what lay beneath its
    // centre.
    void draw(const Rect& rect, Color color);
    // The colour drawn last at a point.
    Color at(float x, float y) const;
    Color under(const Rect& rect) const { return at(rect.x + rect.w / 2, rect.y + rect.h / 2); }
    // The theme's rim that stands out most from text of `ink` in `box`, if
    // the text alone has too little contrast against what lies beneath.
    std::optional<Color> rimFor(Color ink, const Rect& box, const Theme& theme) const;

  private:
    struct Backdrop {
        Rect rect;
        Color color;
    };
    std::vector<Backdrop> drawn_;
};

}  // namespace velora::platform
