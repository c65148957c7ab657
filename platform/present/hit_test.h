#pragma once

#include "platform/engine.h"

namespace velora::platform::present {

enum class HitKind { Nothing, Button, Field, Blocked };

struct Hit {
    HitKind kind = HitKind::Nothing;
    const Object* object = nullptr;
};

// What a press at (x, y) on the canvas lands on: the topmost drawn thing
// under it, the last in drawing order. An interactable button or a text
// field takes the press; anything else drawn there (an image, a panel's
// background, a button that is not interactable, a bar) blocks it, so a
// control hidden under an overlay cannot be pressed. Text labels and
// transparent shapes let presses through, and so does an image made to.
//
// `reach` is the least size, in canvas pixels, a control takes presses over:
// a button or field smaller than that across also takes a press within that
// size around its middle that lands on nothing that takes it (a background,
// a panel), the nearest such control winning, so a finger that lands just
// past a small face still hits it. It never takes a press from another
// control's face, nor from something drawn above it.
Hit hitTest(const Engine& engine, float x, float y, float reach = 0);

// Whether something of the overlay layer is on screen, above everything else.
bool overlayShows(const Engine& engine);

// Whether input may reach the object: anything while no overlay shows,
// only the overlay's own objects while one does.
bool reachable(const Object& object, bool overlay);

// Which list a scroll moves: the topmost one under the pointer, or the
// first one on screen (a key that pages).
enum class ScrollTarget { UnderPointer, FirstOnScreen };

// The object of the scroll view that a scroll at (x, y) moves, among those
// input may reach; null for none.
const Object* scrollTarget(const Engine& engine, float x, float y, ScrollTarget target);

// Queues moving the scroll view of `viewObject` by `dy` canvas pixels from
// where this frame's earlier scrolls left it, no further than its content,
// `contentHeight` tall, allows.
void queueScroll(FrameInput& input, const Object& viewObject, float contentHeight, float dy);

}  // namespace velora::platform::present
