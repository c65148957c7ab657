#pragma once

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/present/field_editing.h"
#include "platform/present/hit_test.h"
#include "platform/sdl/key_binding.h"
#include "platform/sdl/scene_renderer.h"

namespace velora::platform {
class Log;
}

namespace velora::platform::sdl {

// Turns SDL's pointer, keyboard and text events into the engine's frame
// input: presses of buttons (on release inside the button the press began
// on), the back key, shortcut keys, edits of the focused text field, which
// a click or Tab chooses, and scrolling of lists by the wheel, the page
// keys and a dragged finger.
//
// The keyboard reaches every control: Tab and Shift+Tab, and the arrow keys,
// move the focus over the buttons that take presses and the fields that
// take typing, in the order the screen made them; Enter or Space presses the
// focused button. Left and Right move a focused field's caret instead. A
// press of the pointer ends a button's focus, which shows only for keyboard
// use.
//
// While something of the overlay layer shows, nothing beneath it takes
// input: the pointer lands on the overlay, and shortcut keys, typing and
// scrolling reach only the overlay's own objects.
class InputRouter {
  public:
    // `scene` tells how far each list reached when it was last drawn.
    InputRouter(const std::vector<KeyBinding>& bindings, const SceneRenderer& scene, Log& log);

    // Pointer events are in canvas coordinates (the renderer's logical size).
    void handle(const SDL_Event& event, const Engine& engine);
    // What came in since the last call, for the next frame.
    FrameInput take();

    PointerState pointer() const;
    FocusState focus() const;

  private:
    void pointerDown(const Engine& engine, float x, float y);
    void pointerUp(const Engine& engine, float x, float y);
    void keyDown(const SDL_KeyboardEvent& key, const Engine& engine);
    // Moves a list by dy canvas pixels, within what its content allows.
    void scroll(const Engine& engine, float dy, present::ScrollTarget target);
    // Tab and Shift+Tab, the arrows: the next or previous control, in the
    // order the screen made them, round to the first again.
    void focusNext(const Engine& engine, int direction);
    void focusOn(TextInput* field);
    // The focused button if it takes a press now.
    Button* liveButton(const Engine& engine) const;
    void blur();
    // Queues what was typed into the focused field since the last frame.
    void flushEdit();
    // The focused field, or null once it has gone, hidden or turned
    // read-only, which ends the focus.
    TextInput* liveField();
    // The focused field if it takes typing now: not while an overlay covers it.
    TextInput* typingField(const Engine& engine);
    // Starts from the field's own text when the game changed it.
    void syncWithField(const TextInput& field);
    // The field's text once this frame's queued edits are applied.
    std::string textOf(const TextInput& field) const;
    void edit(present::FieldText edited);

    std::vector<std::pair<SDL_Keycode, std::vector<std::string>>> bindings_;
    const SceneRenderer& scene_;
    FrameInput pending_;

    float x_ = 0;
    float y_ = 0;
    bool over_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    // The button or field the press in progress began on.
    present::HitKind heldKind_ = present::HitKind::Nothing;
    Handle<Widget> held_;

    Handle<TextInput> focused_;
    Handle<Button> focusedButton_;
    // SDL's text input runs while a field has the keyboard.
    bool textInputOn_ = false;
    present::FieldText editing_;
    bool edited_ = false;
};

}  // namespace velora::platform::sdl
