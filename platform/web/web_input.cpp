#include "platform/web/web_input.h"

#include <cmath>
#include <utility>

#include "platform/present/hit_test.h"
#include "platform/widgets.h"

namespace velora::platform::web {
namespace {

// A finger that moves this far in canvas pixels drags a list instead of
// pressing what it started on.
constexpr float kDragDistance = 12;

}  // namespace

void WebInput::pointer(const Engine& engine, PointerEvent event, float x, float y, float reach) {
    const float lastY = y_;
    x_ = x;
    y_ = y;
    switch (event) {
        case PointerEvent::Down: {
            down_ = true;
            downY_ = y;
            dragged_ = false;
            held_.reset();
            const present::Hit hit = present::hitTest(engine, x, y, reach);
            if (hit.kind == present::HitKind::Button) {
                held_ = hit.object->get<Button>();
            }
            break;
        }
        case PointerEvent::Move:
            if (!down_) {
                break;
            }
            if (std::fabs(y - downY_) > kDragDistance) {
                dragged_ = true;
            }
            if (dragged_) {
                scroll(engine, lastY - y);
            }
            break;
        case PointerEvent::Up: {
            Button* held = held_.get();
            if (down_ && !dragged_ && held != nullptr &&
                present::hitTest(engine, x, y, reach).object == &held->object()) {
                pending_.presses.push_back(&held->object());
            }
            down_ = false;
            held_.reset();
            break;
        }
        case PointerEvent::Cancel:
        case PointerEvent::Leave:
            down_ = false;
            held_.reset();
            break;
    }
}

void WebInput::wheel(const Engine& engine, float dy) {
    scroll(engine, dy);
}

bool WebInput::key(const Engine& engine, const std::string& name) {
    const bool overlay = present::overlayShows(engine);
    for (const KeyBinding& binding : bindings_) {
        if (binding.key != name) {
            continue;
        }
        for (const std::string& object : binding.objects) {
            Button* button = engine.findActive<Button>(object);
            if (button != nullptr && button->interactable() &&
                present::reachable(button->object(), overlay)) {
                pending_.presses.push_back(&button->object());
                return true;
            }
        }
    }
    return false;
}

void WebInput::edit(TextInput* field, std::string text) {
    pending_.edits.push_back({field, std::move(text)});
}

void WebInput::press(const Engine& engine, Button& button) {
    if (button.interactable() &&
        present::reachable(button.object(), present::overlayShows(engine))) {
        pending_.presses.push_back(&button.object());
    }
}

void WebInput::scrollList(const Object& viewObject, float dy) {
    present::queueScroll(pending_, viewObject,
                         renderer_.contentHeight(viewObject.get<ScrollView>()), dy);
}

PointerLook WebInput::look() const {
    const Button* held = held_.get();
    return {x_, y_, down_ && !dragged_, held == nullptr ? nullptr : &held->object()};
}

void WebInput::scroll(const Engine& engine, float dy) {
    if (const Object* viewObject =
            present::scrollTarget(engine, x_, y_, present::ScrollTarget::UnderPointer)) {
        present::queueScroll(pending_, *viewObject,
                             renderer_.contentHeight(viewObject->get<ScrollView>()), dy);
    }
}

}  // namespace velora::platform::web
