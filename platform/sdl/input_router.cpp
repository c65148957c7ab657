#include "platform/sdl/input_router.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/sdl/canvas.h"
#include "platform/widgets.h"

namespace velora::platform::sdl {
namespace {

// The engine lends its objects out read-only for drawing and hit tests; a
// press or an edit is input that the engine itself applies to them.
Object* asInput(const Object* object) {
    return const_cast<Object*>(object);
}

// Keys that type a character when a text field has the keyboard.
bool types(SDL_Keycode key) {
    return (key >= SDLK_SPACE && key < SDLK_DELETE) || (key >= SDLK_KP_1 && key <= SDLK_KP_0) ||
           key == SDLK_KP_PERIOD || key == SDLK_KP_DIVIDE || key == SDLK_KP_MULTIPLY ||
           key == SDLK_KP_MINUS || key == SDLK_KP_PLUS;
}

bool pastes(const SDL_Keysym& key) {
    const bool command = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    return (command && key.sym == SDLK_v) ||
           ((key.mod & KMOD_SHIFT) != 0 && key.sym == SDLK_INSERT);
}

}  // namespace

InputRouter::InputRouter(const std::vector<KeyBinding>& bindings, Log& log) {
    for (const KeyBinding& binding : bindings) {
        const SDL_Keycode key = SDL_GetKeyFromName(binding.key.c_str());
        if (key == SDLK_UNKNOWN) {
            log.line("Key map: no key named \"" + binding.key + "\"; that shortcut is off");
            continue;
        }
        bindings_.emplace_back(key, binding.objects);
    }
}

void InputRouter::handle(const SDL_Event& event, const Engine& engine) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                x_ = static_cast<float>(event.motion.x);
                y_ = static_cast<float>(event.motion.y);
                over_ = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                over_ = true;
                pointerDown(engine, static_cast<float>(event.button.x),
                            static_cast<float>(event.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                pointerUp(engine, static_cast<float>(event.button.x),
                          static_cast<float>(event.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            // One finger at a time, as a phone's buttons take one touch.
            if (!fingerDown_) {
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
                over_ = true;
                pointerDown(engine, event.tfinger.x * kCanvasWidth,
                            event.tfinger.y * kCanvasHeight);
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                x_ = event.tfinger.x * kCanvasWidth;
                y_ = event.tfinger.y * kCanvasHeight;
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                pointerUp(engine, event.tfinger.x * kCanvasWidth, event.tfinger.y * kCanvasHeight);
                // A finger that lifts leaves nothing hovering.
                over_ = false;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                over_ = false;
            }
            break;
        case SDL_KEYDOWN:
            keyDown(event.key, engine);
            break;
        case SDL_TEXTINPUT:
            if (const TextInput* field = liveField()) {
                syncWithField(*field);
                edit(typeInto(editing_, event.text.text, field->maxLength()));
            }
            break;
        default:
            break;
    }
}

void InputRouter::cancelPress() {
    held_ = {};
    heldAlive_.reset();
    fingerDown_ = false;
}

FrameInput InputRouter::take() {
    if (heldAlive_.expired()) {
        held_ = {};
    }
    liveField();
    flushEdit();
    return std::exchange(pending_, {});
}

PointerState InputRouter::pointer() const {
    return {x_, y_, over_, held_.kind != HitKind::Nothing, held_.object};
}

FocusState InputRouter::focus() const {
    if (focused_ == nullptr || focusedAlive_.expired()) {
        return {};
    }
    const std::size_t caret =
        focused_->text() == editing_.text ? editing_.caret : focused_->text().size();
    return {focused_, caret};
}

void InputRouter::pointerDown(const Engine& engine, float x, float y) {
    x_ = x;
    y_ = y;
    held_ = hitTest(engine, x, y);
    heldAlive_.reset();
    if (held_.kind == HitKind::Button) {
        heldAlive_ = held_.object->get<Button>()->lifetime();
    } else if (held_.kind == HitKind::Field) {
        heldAlive_ = held_.object->get<TextInput>()->lifetime();
    }
    if (held_.kind != HitKind::Field) {
        blur();
    }
}

void InputRouter::pointerUp(const Engine& engine, float x, float y) {
    x_ = x;
    y_ = y;
    const Hit released = hitTest(engine, x, y);
    const bool same = !heldAlive_.expired() && released.object == held_.object;
    if (same && held_.kind == HitKind::Button) {
        pending_.presses.push_back(asInput(held_.object));
    } else if (same && held_.kind == HitKind::Field) {
        focusOn(held_.object->get<TextInput>());
    }
    held_ = {};
    heldAlive_.reset();
}

void InputRouter::keyDown(const SDL_KeyboardEvent& key, const Engine& engine) {
    const SDL_Keycode code = key.keysym.sym;
    // Escape on a desktop, the back button on a phone.
    if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) {
        if (key.repeat == 0) {
            pending_.backKeyDown = true;
        }
        return;
    }
    if (code == SDLK_TAB) {
        focusNext(engine, (key.keysym.mod & KMOD_SHIFT) != 0 ? -1 : 1);
        return;
    }
    const TextInput* field = liveField();
    if (field != nullptr) {
        syncWithField(*field);
        if (pastes(key.keysym)) {
            if (char* clipboard = SDL_GetClipboardText()) {
                edit(typeInto(editing_, clipboard, field->maxLength()));
                SDL_free(clipboard);
            }
            return;
        }
        const std::pair<SDL_Keycode, FieldKey> editing[] = {
            {SDLK_BACKSPACE, FieldKey::Backspace}, {SDLK_DELETE, FieldKey::Delete},
            {SDLK_LEFT, FieldKey::Left},           {SDLK_RIGHT, FieldKey::Right},
            {SDLK_HOME, FieldKey::Home},           {SDLK_END, FieldKey::End}};
        for (const auto& [sym, fieldKey] : editing) {
            if (code == sym) {
                edit(pressKey(editing_, fieldKey));
                return;
            }
        }
        if (types(code)) {
            return;
        }
    }
    if (key.repeat != 0) {
        return;
    }
    for (const auto& [bound, names] : bindings_) {
        if (bound != code) {
            continue;
        }
        for (const std::string& name : names) {
            const Object* object = engine.findActive(name);
            const Button* button = object == nullptr ? nullptr : object->get<Button>();
            if (button != nullptr && button->interactable()) {
                pending_.presses.push_back(asInput(object));
                return;
            }
        }
    }
}

void InputRouter::focusNext(const Engine& engine, int direction) {
    std::vector<const TextInput*> fields;
    for (const Object* object : engine.objects()) {
        const auto* field = object->get<TextInput>();
        if (field != nullptr && object->activeInHierarchy() && !field->readOnly()) {
            fields.push_back(field);
        }
    }
    if (fields.empty()) {
        return;
    }
    const auto count = static_cast<long>(fields.size());
    const auto at = std::find(fields.begin(), fields.end(), liveField());
    // From no field, forward goes to the first and backward to the last.
    const long from = at == fields.end() ? (direction > 0 ? -1 : count) : at - fields.begin();
    focusOn(fields[static_cast<std::size_t>(((from + direction) % count + count) % count)]);
}

void InputRouter::focusOn(const TextInput* field) {
    if (field == nullptr || field->readOnly() || field == liveField()) {
        return;
    }
    flushEdit();
    focused_ = field;
    focusedAlive_ = field->lifetime();
    const std::string text = textOf(*field);
    editing_ = {text, text.size()};
    edited_ = false;
    SDL_StartTextInput();
}

void InputRouter::blur() {
    flushEdit();
    if (focused_ != nullptr) {
        SDL_StopTextInput();
    }
    focused_ = nullptr;
    focusedAlive_.reset();
    edited_ = false;
}

void InputRouter::flushEdit() {
    // A field the game has hidden or locked since keeps the text it has.
    if (edited_ && focused_ != nullptr && !focusedAlive_.expired() &&
        focused_->object().activeInHierarchy() && !focused_->readOnly()) {
        pending_.edits.push_back({const_cast<TextInput*>(focused_), editing_.text});
    }
    edited_ = false;
}

const TextInput* InputRouter::liveField() {
    if (focused_ == nullptr) {
        return nullptr;
    }
    if (focusedAlive_.expired() || !focused_->object().activeInHierarchy() ||
        focused_->readOnly()) {
        blur();
        return nullptr;
    }
    return focused_;
}

void InputRouter::syncWithField(const TextInput& field) {
    if (edited_) {
        return;
    }
    const std::string text = textOf(field);
    if (text != editing_.text) {
        editing_ = {text, text.size()};
    }
}

std::string InputRouter::textOf(const TextInput& field) const {
    for (auto it = pending_.edits.rbegin(); it != pending_.edits.rend(); ++it) {
        if (it->field == &field) {
            return it->text;
        }
    }
    return field.text();
}

void InputRouter::edit(FieldText edited) {
    if (edited.text != editing_.text) {
        edited_ = true;
    }
    editing_ = std::move(edited);
}

}  // namespace velora::platform::sdl
