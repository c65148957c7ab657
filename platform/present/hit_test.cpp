#include "platform/present/hit_test.h"

#include <algorithm>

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

}  // namespace

Hit hitTest(const Engine& engine, float x, float y) {
    const std::vector<const Object*>& objects = engine.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const Object& object = **it;
        if (!object.activeInHierarchy() || !object.rect.contains(x, y)) {
            continue;
        }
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
