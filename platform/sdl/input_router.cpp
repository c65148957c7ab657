#include "platform/sdl/input_router.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/widgets.h"

namespace velora::platform::sdl {
namespace {

// Canvas pixels a notch of the mouse wheel, and a page key, scroll a list.
constexpr float kWheelStep = 48;
constexpr float kPageStep = 400;

// A finger's place comes as a share of the window, which the canvas fills.
float canvasWidth(const Engine& engine) {
    return static_cast<float>(engine.canvas().width);
}
float canvasHeight(const Engine& engine) {
    return static_cast<float>(engine.canvas().height);
}

// Keys that type a character when a text field has the keyboard.
bool types(SDL_Keycode key) {
    // SDL numbers the keypad digits 1 to 9 and then 0, so this range runs from KP_1 up to KP_0.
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

InputRouter::InputRouter(const std::vector<KeyBinding>& bindings, const SceneRenderer& scene,
                         Log& log)
    : scene_(scene) {
    for (const KeyBinding& binding : bindings) {
        const SDL_Keycode key = SDL_GetKeyFromName(binding.key.c_str());
        // A bad key name costs only its own shortcut; the other bindings still load.
        if (key == SDLK_UNKNOWN) {
            log.warning("keys",
                        "Key map: no key named \"" + binding.key + "\"; that shortcut is off");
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
        case SDL_MOUSEWHEEL:
            scroll(engine, -static_cast<float>(event.wheel.y) * kWheelStep,
                   present::ScrollTarget::UnderPointer);
            break;
        case SDL_FINGERDOWN:
            // One finger at a time, as a phone's buttons take one touch.
            if (!fingerDown_) {
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
                over_ = true;
                pointerDown(engine, event.tfinger.x * canvasWidth(engine),
                            event.tfinger.y * canvasHeight(engine));
            }
            break;
        case SDL_FINGERMOTION:
            // A finger dragged over a list moves it along.
            scroll(engine, -event.tfinger.dy * canvasHeight(engine),
                   present::ScrollTarget::UnderPointer);
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                x_ = event.tfinger.x * canvasWidth(engine);
                y_ = event.tfinger.y * canvasHeight(engine);
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                pointerUp(engine, event.tfinger.x * canvasWidth(engine),
                          event.tfinger.y * canvasHeight(engine));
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
            if (const TextInput* field = typingField(engine)) {
                syncWithField(*field);
                edit(present::typeInto(editing_, event.text.text, field->maxLength()));
            }
            break;
        default:
            break;
    }
}

FrameInput InputRouter::take() {
    // Called for its side effect: it drops the focus from a field that was hidden or locked since,
    // before the typed text is queued.
    liveField();
    flushEdit();
    return std::exchange(pending_, {});
}

PointerState InputRouter::pointer() const {
    const Widget* held = held_.get();
    return {x_, y_, over_, held != nullptr, held == nullptr ? nullptr : &held->object()};
}

FocusState InputRouter::focus() const {
    const TextInput* field = focused_.get();
    if (field == nullptr) {
        const Button* button = focusedButton_.get();
        const bool shown =
            button != nullptr && button->interactable() && button->object().activeInHierarchy();
        // Only the highlight goes away while the button cannot be pressed; focusedButton_ keeps
        // its place for focusNext to move on from.
        return {.button = shown ? button : nullptr};
    }
    // The working caret fits only the working text. If the field holds "ab" while editing_ holds
    // "abcd" with its caret at 4, the caret reported is 2, the field's end.
    const std::size_t caret =
        field->text() == editing_.text ? editing_.caret : field->text().size();
    return {field, caret};
}

void InputRouter::pointerDown(const Engine& engine, float x, float y) {
    x_ = x;
    y_ = y;
    const present::Hit hit = present::hitTest(engine, x, y);
    heldKind_ = hit.kind;
    held_.reset();
    focusedButton_.reset();
    if (hit.kind == present::HitKind::Button) {
        held_ = hit.object->get<Button>();
    } else if (hit.kind == present::HitKind::Field) {
        held_ = hit.object->get<TextInput>();
    }
    if (hit.kind != present::HitKind::Field) {
        blur();
    }
}

void InputRouter::pointerUp(const Engine& engine, float x, float y) {
    x_ = x;
    y_ = y;
    const present::Hit released = present::hitTest(engine, x, y);
    Widget* held = held_.get();
    const bool same = held != nullptr && released.object == &held->object();
    if (same && heldKind_ == present::HitKind::Button) {
        pending_.presses.push_back(&held->object());
    } else if (same && heldKind_ == present::HitKind::Field) {
        focusOn(held->object().get<TextInput>());
    }
    heldKind_ = present::HitKind::Nothing;
    held_.reset();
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
    if (code == SDLK_PAGEDOWN || code == SDLK_PAGEUP) {
        scroll(engine, code == SDLK_PAGEDOWN ? kPageStep : -kPageStep,
               present::ScrollTarget::FirstOnScreen);
        return;
    }
    if (code == SDLK_TAB) {
        focusNext(engine, (key.keysym.mod & KMOD_SHIFT) != 0 ? -1 : 1);
        return;
    }
    const TextInput* field = typingField(engine);
    const bool caretKey = code == SDLK_LEFT || code == SDLK_RIGHT;
    if (code == SDLK_UP || code == SDLK_DOWN || (caretKey && field == nullptr)) {
        focusNext(engine, code == SDLK_UP || code == SDLK_LEFT ? -1 : 1);
        return;
    }
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER || code == SDLK_SPACE) {
        if (Button* button = liveButton(engine); button != nullptr && field == nullptr) {
            if (key.repeat == 0) {
                pending_.presses.push_back(&button->object());
            }
            return;
        }
    }
    if (field != nullptr) {
        syncWithField(*field);
        if (pastes(key.keysym)) {
            if (char* clipboard = SDL_GetClipboardText()) {
                edit(present::typeInto(editing_, clipboard, field->maxLength()));
                SDL_free(clipboard);
            }
            return;
        }
        const std::pair<SDL_Keycode, present::FieldKey> editing[] = {
            {SDLK_BACKSPACE, present::FieldKey::Backspace},
            {SDLK_DELETE, present::FieldKey::Delete},
            {SDLK_LEFT, present::FieldKey::Left},
            {SDLK_RIGHT, present::FieldKey::Right},
            {SDLK_HOME, present::FieldKey::Home},
            {SDLK_END, present::FieldKey::End}};
        for (const auto& [sym, fieldKey] : editing) {
            if (code == sym) {
                edit(present::pressKey(editing_, fieldKey));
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
    const bool overlay = present::overlayShows(engine);
    for (const auto& [bound, names] : bindings_) {
        if (bound != code) {
            continue;
        }
        for (const std::string& name : names) {
            Button* button = engine.findActive<Button>(name);
            if (button != nullptr && button->interactable() &&
                present::reachable(button->object(), overlay)) {
                pending_.presses.push_back(&button->object());
                return;
            }
        }
    }
}

void InputRouter::scroll(const Engine& engine, float dy, present::ScrollTarget target) {
    if (const Object* viewObject = present::scrollTarget(engine, x_, y_, target)) {
        present::queueScroll(pending_, *viewObject,
                             scene_.contentHeight(viewObject->get<ScrollView>()), dy);
    }
}

void InputRouter::focusNext(const Engine& engine, int direction) {
    const bool overlay = present::overlayShows(engine);
    // Each control is a field that takes typing or a button that takes a
    // press; the focused button counts even if it no longer does, so the
    // focus moves on from where it was.
    const Object* current = nullptr;
    if (const TextInput* field = liveField()) {
        current = &field->object();
    } else if (const Button* button = focusedButton_.get()) {
        current = &button->object();
    }
    std::vector<const Object*> controls;
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy() || !present::reachable(*object, overlay)) {
            continue;
        }
        const auto* field = object->get<TextInput>();
        const auto* button = object->get<Button>();
        if ((field != nullptr && !field->readOnly()) ||
            (button != nullptr && button->interactable()) || object == current) {
            controls.push_back(object);
        }
    }
    if (controls.empty()) {
        return;
    }
    const auto count = static_cast<long>(controls.size());
    const auto at = std::find(controls.begin(), controls.end(), current);
    // From no control, forward goes to the first and backward to the last.
    const long from = at == controls.end() ? (direction > 0 ? -1 : count) : at - controls.begin();
    const Object* next =
        controls[static_cast<std::size_t>(((from + direction) % count + count) % count)];
    if (auto* field = next->get<TextInput>()) {
        focusedButton_.reset();
        focusOn(field);
    } else {
        blur();
        focusedButton_ = next->get<Button>();
    }
}

Button* InputRouter::liveButton(const Engine& engine) const {
    Button* button = focusedButton_.get();
    const bool live = button != nullptr && button->interactable() &&
                      button->object().activeInHierarchy() &&
                      present::reachable(button->object(), present::overlayShows(engine));
    return live ? button : nullptr;
}

void InputRouter::focusOn(TextInput* field) {
    // Focusing the field that already has the keyboard changes nothing, so a click in it keeps the
    // caret and the unsent text.
    if (field == nullptr || field->readOnly() || field == liveField()) {
        return;
    }
    // Must run before focused_ changes, because flushEdit queues the text for whichever field
    // focused_ names.
    flushEdit();
    focused_ = field;
    const std::string text = textOf(*field);
    editing_ = {text, text.size()};
    edited_ = false;
    SDL_StartTextInput();
    textInputOn_ = true;
}

void InputRouter::blur() {
    // Comes first, as the typed text could not be queued once focused_ is cleared.
    flushEdit();
    if (textInputOn_) {
        SDL_StopTextInput();
        textInputOn_ = false;
    }
    focused_.reset();
    edited_ = false;
}

void InputRouter::flushEdit() {
    // A field the game has hidden or locked since keeps the text it has.
    TextInput* field = focused_.get();
    if (edited_ && field != nullptr && field->object().activeInHierarchy() && !field->readOnly()) {
        pending_.edits.push_back({field, editing_.text});
    }
    // Cleared even when nothing was queued, so text typed into a field that has since been hidden
    // is dropped, not sent later.
    edited_ = false;
}

TextInput* InputRouter::liveField() {
    TextInput* field = focused_.get();
    if (field != nullptr && field->object().activeInHierarchy() && !field->readOnly()) {
        return field;
    }
    // A focused field that can no longer take typing loses the focus here, which also turns SDL's
    // text input off.
    if (textInputOn_) {
        blur();
    }
    return nullptr;
}

TextInput* InputRouter::typingField(const Engine& engine) {
    TextInput* field = liveField();
    return field != nullptr && present::reachable(field->object(), present::overlayShows(engine))
               ? field
               : nullptr;
}

void InputRouter::syncWithField(const TextInput& field) {
    // Unsent typing wins over the field's own text. Without any, a text the game has changed
    // replaces the copy, with the caret at its end.
    if (edited_) {
        return;
    }
    const std::string text = textOf(field);
    if (text != editing_.text) {
        editing_ = {text, text.size()};
    }
}

std::string InputRouter::textOf(const TextInput& field) const {
    // Searched from the newest, since a field left and focused again within one frame may have
    // several edits queued, and its own text does not show them yet.
    for (auto it = pending_.edits.rbegin(); it != pending_.edits.rend(); ++it) {
        if (it->field == &field) {
            return it->text;
        }
    }
    return field.text();
}

void InputRouter::edit(present::FieldText edited) {
    if (edited.text != editing_.text) {
        edited_ = true;
    }
    editing_ = std::move(edited);
}

}  // namespace velora::platform::sdl
