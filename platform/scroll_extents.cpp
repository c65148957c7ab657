/*
 * Records the furthest reach per scroll view for the frame being drawn, while height() answers
 * from the frame finished before it.
 */
#include "platform/scroll_extents.h"

#include <algorithm>

namespace velora::platform {

void ScrollExtents::reach(const ScrollView& view, float height) {
    auto extent = std::find_if(drawing_.begin(), drawing_.end(),
                               [&view](const Extent& e) { return e.view.get() == &view; });
    if (extent == drawing_.end()) {
        drawing_.push_back({&view, 0});
        extent = drawing_.end() - 1;
    }
    // A new entry starts at 0, so a negative reach is kept as 0.
    extent->height = std::max(extent->height, height);
}

float ScrollExtents::height(const ScrollView* view) const {
    for (const Extent& extent : drawn_) {
        if (extent.view.get() == view) {
            return extent.height;
        }
    }
    return 0;
}

}  // namespace velora::platform
