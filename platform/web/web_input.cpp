#include "platform/web/web_input.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/hit_test.h"
#include "platform/widgets.h"

namespace velora::platform::web {
namespace {

// A finger that moves this far in canvas pixels drags a list instead of
// pressing what it started on.
constexpr float kDragDistance = 12;

bool reachable(const Object& object, bool overlay) {
    return !overlay || object.layer() == Layer::Overlay;
}

}  // namespace

void WebInput::pointer(const Engine& engine, PointerEvent event, float x, float y) {
    const float lastY = y_;
    x_ = x;
    y_ = y;
    switch (event) {
        case PointerEvent::Down: {
            down_ = true;
            downY_ = y;
            dragged_ = false;
            held_.reset();
            const sdl::Hit hit = sdl::hitTest(engine, x, y);
            if (hit.kind == sdl::HitKind::Button) {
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
                scroll(engine, lastY - y, true);
            }
            break;
        case PointerEvent::Up: {
            Button* held = held_.get();
            if (down_ && !dragged_ && held != nullptr &&
                sdl::hitTest(engine, x, y).object == &held->object()) {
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
    scroll(engine, dy, true);
}

bool WebInput::key(const Engine& engine, const std::string& name) {
    const bool overlay = sdl::overlayShows(engine);
    for (const KeyBinding& binding : bindings_) {
        if (binding.key != name) {
            continue;
        }
        for (const std::string& object : binding.objects) {
            Button* button = engine.findActive<Button>(object);
            if (button != nullptr && button->interactable() &&
                reachable(button->object(), overlay)) {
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

PointerLook WebInput::look() const {
    const Button* held = held_.get();
    return {x_, y_, down_ && !dragged_, held == nullptr ? nullptr : &held->object()};
}

void WebInput::scroll(const Engine& engine, float dy, bool underPointer) {
    const bool overlay = sdl::overlayShows(engine);
    ScrollView* view = nullptr;
    const Object* viewObject = nullptr;
    for (const Object* object : engine.objects()) {
        auto* candidate = object->get<ScrollView>();
        if (candidate == nullptr || !object->activeInHierarchy() || !reachable(*object, overlay)) {
            continue;
        }
        if (!underPointer || object->rect.contains(x_, y_)) {
            view = candidate;
            viewObject = object;
        }
    }
    if (view == nullptr) {
        return;
    }
    const float hidden = std::max(0.0f, renderer_.contentHeight(view) - viewObject->rect.h);
    float offset = view->offset();
    for (const auto& pending : pending_.scrolls) {
        if (pending.view == view) {
            offset = pending.offset;
        }
    }
    pending_.scrolls.push_back({view, std::clamp(offset + dy, 0.0f, hidden)});
}

}  // namespace velora::platform::web
