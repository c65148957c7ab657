#include "platform/present/hit_test.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/widgets.h"

namespace velora::platform::present {
namespace {

bool drawsSomething(const Object& object) {
    if (const auto* image = object.get<Image>()) {
        return image->color().a > 0 && !image->letsPressesThrough();
    }
    if (const auto* panel = object.get<Panel>(); panel != nullptr && panel->background().a > 0) {
        return true;
    }
    return object.get<FillImage>() != nullptr || object.get<Gradient>() != nullptr ||
           object.get<Icon>() != nullptr;
}

bool isControl(const Object& object) {
    return object.get<Button>() != nullptr || object.get<TextInput>() != nullptr;
}

// The rectangle grown about its middle to at least `reach` each way.
Rect reached(const Rect& r, float reach) {
    const float growX = std::max(0.0f, (reach - r.w) / 2);
    const float growY = std::max(0.0f, (reach - r.h) / 2);
    return {r.x - growX, r.y - growY, r.w + 2 * growX, r.h + 2 * growY};
}

// What is drawn on top at (x, y); `index` is its place in drawing order.
Hit topmost(const Engine& engine, float x, float y, std::size_t& index) {
    const std::vector<const Object*>& objects = engine.objects();
    for (std::size_t i = objects.size(); i-- > 0;) {
        const Object& object = *objects[i];
        if (!object.activeInHierarchy() || !object.rect.contains(x, y)) {
            continue;
        }
        index = i;
        if (const auto* button = object.get<Button>()) {
            return {button->interactable() ? HitKind::Button : HitKind::Blocked, &object};
        }
        if (object.get<TextInput>() != nullptr) {
            return {HitKind::Field, &object};
        }
        if (drawsSomething(object)) {
            return {HitKind::Blocked, &object};
        }
    }
    return {};
}

}  // namespace

Hit hitTest(const Engine& engine, float x, float y, float reach) {
    const std::vector<const Object*>& objects = engine.objects();
    std::size_t top = objects.size();
    const Hit direct = topmost(engine, x, y, top);
    if (reach <= 0 || direct.kind == HitKind::Button || direct.kind == HitKind::Field ||
        (direct.object != nullptr && isControl(*direct.object))) {
        return direct;
    }
    // Only controls drawn above what the press landed on, and each only where
    // it is itself on top.
    Hit best = direct;
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t i = direct.object == nullptr ? 0 : top + 1; i < objects.size(); ++i) {
        const Object& object = *objects[i];
        const Rect& r = object.rect;
        if (!object.activeInHierarchy() || !isControl(object) ||
            !reached(r, reach).contains(x, y)) {
            continue;
        }
        std::size_t ignored = 0;
        const Hit own = topmost(engine, r.x + r.w / 2, r.y + r.h / 2, ignored);
        if (own.object != &object || own.kind == HitKind::Blocked) {
            continue;
        }
        const float dx = std::max({r.x - x, 0.0f, x - (r.x + r.w)});
        const float dy = std::max({r.y - y, 0.0f, y - (r.y + r.h)});
        if (const float distance = dx * dx + dy * dy; distance < nearest) {
            nearest = distance;
            best = own;
        }
    }
    return best;
}

bool overlayShows(const Engine& engine) {
    const std::vector<const Object*>& objects = engine.objects();
    return std::any_of(objects.begin(), objects.end(), [](const Object* object) {
        return object->layer() == Layer::Overlay && object->activeInHierarchy();
    });
}

bool reachable(const Object& object, bool overlay) {
    return !overlay || object.layer() == Layer::Overlay;
}

const Object* scrollTarget(const Engine& engine, float x, float y, ScrollTarget target) {
    const bool overlay = overlayShows(engine);
    const Object* found = nullptr;
    for (const Object* object : engine.objects()) {
        if (object->get<ScrollView>() == nullptr || !object->activeInHierarchy() ||
            !reachable(*object, overlay)) {
            continue;
        }
        if (target == ScrollTarget::FirstOnScreen) {
            return object;
        }
        // The topmost one under the pointer is drawn last.
        if (object->rect.contains(x, y)) {
            found = object;
        }
    }
    return found;
}

void queueScroll(FrameInput& input, const Object& viewObject, float contentHeight, float dy) {
    ScrollView* view = viewObject.get<ScrollView>();
    const float hidden = std::max(0.0f, contentHeight - viewObject.rect.h);
    float offset = view->offset();
    for (const auto& pending : input.scrolls) {
        if (pending.view == view) {
            offset = pending.offset;
        }
    }
    input.scrolls.push_back({view, std::clamp(offset + dy, 0.0f, hidden)});
}

}  // namespace velora::platform::present
