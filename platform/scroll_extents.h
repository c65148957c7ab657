#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/widgets.h"

namespace velora::platform {

// How far each scroll view's children reach below its top, as a frame draws
// them, so that a scroll stops where the list ends.
class ScrollExtents {
  public:
    // A frame starts drawing; what the last one measured still answers.
    void begin() { drawing_.clear(); }
    // Something inside `view` reaches `height` below its top.
    void reach(const ScrollView& view, float height);
    // The frame is drawn: what it measured answers from now on.
    void end() { drawn_.swap(drawing_); }
    // In canvas pixels, as the last frame drawn measured it; 0 for a view
    // not drawn then.
    float height(const ScrollView* view) const;

  private:
    struct Extent {
        Handle<const ScrollView> view;
        float height;
    };
    std::vector<Extent> drawing_;
    std::vector<Extent> drawn_;
};

}  // namespace velora::platform
