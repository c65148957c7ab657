#pragma once

#include "platform/engine.h"

namespace velora::platform::sdl {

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
// transparent shapes let presses through.
Hit hitTest(const Engine& engine, float x, float y);

// Whether something of the overlay layer is on screen, above everything else.
bool overlayShows(const Engine& engine);

}  // namespace velora::platform::sdl
