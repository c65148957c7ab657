#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/object.h"

// Screens are built in the coordinates of the 540x960 design and shown on
// the canvas the front end chose for its view: taller on a long phone,
// wider on a tablet or a desktop window, on its side on a phone turned over.
namespace velora::app::ui {

// The two columns of a canvas on its side; upright, both are one.
enum class Pane { First, Second };

// A stretch of the design from `top` to `bottom`. Upright, the bands stack in
// one column of the design's width, centred across the canvas; on its side,
// the bands of each pane stack in a column of their own, side by side. A
// band that grows takes its share (its weight over all the weights of its
// column) of the height the column has over, stretching what lies in it; a
// column too short for its bands first takes from the growing ones what
// they have (what they keep shared by their weights), then squeezes them all
// alike.
// A band of no height that grows is room that shows only where there is
// height to spare.
struct Band {
    float top;
    float bottom;
    float grow = 0;
    Pane pane = Pane::First;
    // Grows only on a canvas on its side: room at the top of a pane that
    // upright would open a gap inside a column.
    bool growsOnlySideways = false;
};

// How one screen, or one panel of it, goes on any canvas. What spans the
// design's width spans the canvas's, what spans its height the canvas's, and
// what lies across both panes of a canvas on its side covers the canvas.
class Flow {
  public:
    // Bands from the design's top to its bottom, each beginning where the
    // one before ends.
    explicit Flow(std::vector<Band> bands);

    platform::Rect place(const platform::Rect& design, platform::CanvasSize canvas) const;

  private:
    // Where a band goes on the canvas: its column's left edge, its top, and
    // its height over its design height.
    struct Placed {
        float x;
        float top;
        float stretch;
    };
    const std::vector<Placed>& placeBands(platform::CanvasSize canvas) const;
    std::size_t bandOf(float y, bool bottomEdge) const;

    std::vector<Band> bands_;
    // The bands' places on the canvas last asked for: a screen's objects are
    // all placed on one canvas at a time.
    mutable platform::CanvasSize placedFor_{0, 0};
    mutable std::vector<Placed> placed_;
};

// On a screen's root: at awake it takes every rectangle under the root as
// the design's and lays them out on the engine's canvas, and again each time
// the canvas changes shape (see relayOut). A panel may follow a flow of its
// own, with everything under it.
class Layout final : public platform::Component {
  public:
    explicit Layout(Flow flow);

    void use(platform::Object& subtree, Flow flow);
    // Called after each laying out, for what keeps places of its own (the
    // cards' slide).
    void afterLayingOut(std::function<void()> hook);

    void awake() override;
    void layOut();
    // Gives one object laid out here another place in the design, and puts
    // it there on the canvas now (a button that makes room for another).
    void redesign(platform::Object& object, const platform::Rect& design);

  private:
    // An object a widget or a look is on; one the game destroyed is passed
    // over, as its components' lifetime tells.
    struct Part {
        platform::Object* object;
        std::weak_ptr<const void> alive;
        platform::Rect design;
        const Flow* flow;
    };
    void take(platform::Object& object, const Flow* flow);

    Flow flow_;
    // Kept in place as more come, since the parts point at them.
    std::deque<std::pair<const platform::Object*, Flow>> panels_;
    std::vector<Part> parts_;
    std::vector<std::function<void()>> hooks_;
};

// Lays out every live screen again on the engine's new canvas.
void relayOut(const std::vector<const platform::Object*>& objects);

}  // namespace velora::app::ui
