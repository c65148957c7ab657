#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/web/canvas_renderer.h"

namespace velora::platform::web {

// A key, by the browser's name for it ("1", "a", "Enter"), presses the
// first of the named objects that is an active, interactable button then.
struct KeyBinding {
    std::string key;
    std::vector<std::string> objects;
};

enum class PointerEvent { Down, Move, Up, Cancel, Leave };

// Turns the page's pointer, wheel and key events into frame input: presses
// of buttons (on release over the button the press began on, unless the
// finger dragged a list meanwhile), scrolling of lists by a dragged finger
// and the wheel, shortcut keys, and the back key (Escape and the phone's
// back button). While something of the overlay layer shows, presses land on
// it and keys and scrolling reach only its objects. Typing is the real
// inputs' (DomFields).
class WebInput {
  public:
    WebInput(std::vector<KeyBinding> bindings, const CanvasRenderer& renderer)
        : bindings_(std::move(bindings)), renderer_(renderer) {}

    // x, y and the least target (present::hitTest) in canvas coordinates.
    void pointer(const Engine& engine, PointerEvent event, float x, float y, float reach);
    // dy in canvas pixels, positive downwards.
    void wheel(const Engine& engine, float dy);
    // True when the key pressed a button.
    bool key(const Engine& engine, const std::string& name);
    void back() { pending_.backKeyDown = true; }
    void edit(TextInput* field, std::string text);
    // A press of the button from the page's accessibility layer, which
    // takes it as a tap would: while it takes presses and input reaches it.
    void press(const Engine& engine, Button& button);
    // Moves the list of `viewObject` by dy canvas pixels.
    void scrollList(const Object& viewObject, float dy);

    // What came in since the last call, for the next frame.
    FrameInput take() { return std::exchange(pending_, {}); }
    PointerLook look() const;

  private:
    void scroll(const Engine& engine, float dy);

    std::vector<KeyBinding> bindings_;
    const CanvasRenderer& renderer_;
    FrameInput pending_;
    float x_ = 0;
    float y_ = 0;
    bool down_ = false;
    float downY_ = 0;
    bool dragged_ = false;
    Handle<Button> held_;
};

}  // namespace velora::platform::web
