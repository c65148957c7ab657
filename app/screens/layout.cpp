#include "app/screens/layout.h"

#include <algorithm>

#include "app/looks/palette.h"
#include "platform/engine.h"

namespace velora::app::ui {

using platform::CanvasSize;
using platform::Rect;

Flow::Flow(std::vector<Band> bands) : bands_(std::move(bands)) {}

std::size_t Flow::bandOf(float y, bool bottomEdge) const {
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const Band& band = bands_[i];
        if (bottomEdge ? y <= band.bottom : y < band.bottom) {
            return i;
        }
    }
    return bands_.size() - 1;
}

const std::vector<Flow::Placed>& Flow::placeBands(CanvasSize canvas) const {
    if (canvas == placedFor_) {
        return placed_;
    }
    placedFor_ = canvas;
    const auto width = static_cast<float>(canvas.width);
    const auto height = static_cast<float>(canvas.height);
    const bool anyFirst = std::any_of(bands_.begin(), bands_.end(),
                                      [](const Band& b) { return b.pane == Pane::First; });
    const bool anySecond = std::any_of(bands_.begin(), bands_.end(),
                                       [](const Band& b) { return b.pane == Pane::Second; });
    const bool twoPanes = canvas.sideways() && anyFirst && anySecond;
    std::vector<Placed>& placed = placed_;
    placed.assign(bands_.size(), {});
    for (const Pane pane : {Pane::First, Pane::Second}) {
        if (!twoPanes && pane == Pane::Second) {
            break;
        }
        const auto inColumn = [&](const Band& band) { return !twoPanes || band.pane == pane; };
        const auto grows = [&](const Band& band) {
            return band.growsOnlySideways && !twoPanes ? 0.0f : band.grow;
        };
        float x = (width - kCanvasWidth) / 2;
        if (twoPanes) {
            x = (pane == Pane::First ? width / 4 : 3 * width / 4) - kCanvasWidth / 2;
        }
        float total = 0;
        float weights = 0;
        float growing = 0;
        for (const Band& band : bands_) {
            if (inColumn(band)) {
                total += band.bottom - band.top;
                weights += grows(band);
                growing += grows(band) > 0 ? band.bottom - band.top : 0;
            }
        }
        const float over = height - total;
        // What the growing bands give up, and the squeeze of all after that.
        const float given = over < 0 ? std::min(-over, growing) : 0;
        const float squeeze =
            over < 0 && -over > given && total - given > 0 ? height / (total - given) : 1;
        float y = over > 0 && weights <= 0 ? over / 2 : 0;
        for (std::size_t i = 0; i < bands_.size(); ++i) {
            const Band& band = bands_[i];
            if (!inColumn(band)) {
                continue;
            }
            const float design = band.bottom - band.top;
            float shown = design;
            if (over > 0 && weights > 0) {
                shown += over * grows(band) / weights;
            } else if (over < 0 && grows(band) > 0 && weights > 0) {
                // What the growing bands keep, shared by their weights as
                // extra height is, so that what lies between them stays
                // where it was among them.
                shown = (growing - given) * grows(band) / weights;
            }
            shown *= squeeze;
            placed[i] = {x, y, design > 0 ? shown / design : 1};
            y += shown;
        }
    }
    return placed;
}

Rect Flow::place(const Rect& design, CanvasSize canvas) const {
    if (bands_.empty()) {
        return design;
    }
    const std::vector<Placed>& placed = placeBands(canvas);
    const auto width = static_cast<float>(canvas.width);
    const auto height = static_cast<float>(canvas.height);
    const float top = design.y;
    const float bottom = design.y + design.h;
    const std::size_t first = bandOf(top, false);
    const std::size_t last = design.h > 0 ? bandOf(bottom, true) : first;
    const bool fullWidth = design.x <= 0 && design.x + design.w >= kCanvasWidth;
    const Placed& from = placed[first];
    const Placed& to = placed[last];
    const bool fullHeight = top <= 0 && bottom >= kCanvasHeight;
    if (from.x != to.x || (fullWidth && fullHeight)) {
        // Across both panes: over the whole canvas's height.
        if (fullWidth) {
            return {0, 0, width, height};
        }
        const float left = std::min(from.x, to.x) + design.x;
        const float right = std::max(from.x, to.x) + design.x + design.w;
        return {left, 0, right - left, height};
    }
    const auto at = [&](float y, std::size_t band) {
        return placed[band].top + (y - bands_[band].top) * placed[band].stretch;
    };
    const float y = top <= 0 ? 0 : at(top, first);
    const float end = bottom >= kCanvasHeight ? height : at(bottom, last);
    const bool oneColumn = from.x == (width - kCanvasWidth) / 2;
    if (fullWidth) {
        return oneColumn ? Rect{0, y, width, end - y} : Rect{from.x, y, kCanvasWidth, end - y};
    }
    return {from.x + design.x, y, design.w, end - y};
}

Layout::Layout(Flow flow) : flow_(std::move(flow)) {}

void Layout::use(platform::Object& subtree, Flow flow) {
    panels_.emplace_back(&subtree, std::move(flow));
}

void Layout::afterLayingOut(std::function<void()> hook) {
    hooks_.push_back(std::move(hook));
}

void Layout::take(platform::Object& object, const Flow* flow) {
    for (const auto& [panel, own] : panels_) {
        if (panel == &object) {
            flow = &own;
        }
    }
    if (!object.components().empty()) {
        parts_.push_back({&object, object.components().front()->lifetime(), object.rect, flow});
    }
    for (platform::Object* child : object.children()) {
        take(*child, flow);
    }
}

void Layout::awake() {
    take(object(), &flow_);
    layOut();
}

void Layout::layOut() {
    const CanvasSize canvas = engine().canvas();
    for (const Part& part : parts_) {
        if (!part.alive.expired()) {
            part.object->rect = part.flow->place(part.design, canvas);
        }
    }
    for (const auto& hook : hooks_) {
        hook();
    }
}

void Layout::redesign(platform::Object& object, const platform::Rect& design) {
    for (Part& part : parts_) {
        if (part.object == &object) {
            part.design = design;
            object.rect = part.flow->place(design, engine().canvas());
        }
    }
}

void relayOut(const std::vector<const platform::Object*>& objects) {
    for (const platform::Object* object : objects) {
        if (Layout* layout = object->get<Layout>()) {
            layout->layOut();
        }
    }
}

}  // namespace velora::app::ui
