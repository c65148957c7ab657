#pragma once

#include <SDL.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/field_editing.h"
#include "platform/sdl/hit_test.h"
#include "platform/sdl/key_binding.h"
#include "platform/sdl/scene_renderer.h"

namespace velora::platform {
class Log;
}

namespace velora::platform::sdl {

// Turns SDL's pointer, keyboard and text events into the engine's frame
// input: presses of buttons (on release inside the button the press began
// on), the back key, shortcut keys, and edits of the focused text field,
// which a click or Tab chooses.
class InputRouter {
  public:
    InputRouter(const std::vector<KeyBinding>& bindings, Log& log);

    // Pointer events are in canvas coordinates (the renderer's logical size).
    void handle(const SDL_Event& event, const Engine& engine);
    // Forgets a press in progress, as when an overlay comes up over it.
    void cancelPress();
    // What came in since the last call, for the next frame.
    FrameInput take();

    PointerState pointer() const;
    FocusState focus() const;

  private:
    void pointerDown(const Engine& engine, float x, float y);
    void pointerUp(const Engine& engine, float x, float y);
    void keyDown(const SDL_KeyboardEvent& key, const Engine& engine);
    // Tab and Shift+Tab: the next or previous field that takes typing, in
    // the order the screen made them, round to the first again.
    void focusNext(const Engine& engine, int direction);
    void focusOn(const TextInput* field);
    void blur();
    // Queues what was typed into the focused field since the last frame.
    void flushEdit();
    // The focused field, or null once it has gone, hidden or turned read-only.
    const TextInput* liveField();
    // Starts from the field's own text when the game changed it.
    void syncWithField(const TextInput& field);
    // The field's text once this frame's queued edits are applied.
    std::string textOf(const TextInput& field) const;
    void edit(FieldText edited);

    std::vector<std::pair<SDL_Keycode, std::vector<std::string>>> bindings_;
    FrameInput pending_;

    float x_ = 0;
    float y_ = 0;
    bool over_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    Hit held_;
    std::weak_ptr<const void> heldAlive_;

    const TextInput* focused_ = nullptr;
    std::weak_ptr<const void> focusedAlive_;
    FieldText editing_;
    bool edited_ = false;
};

}  // namespace velora::platform::sdl
