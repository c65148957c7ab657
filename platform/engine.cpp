#include "platform/engine.h"

#include <algorithm>

#include "platform/cover.h"
#include "platform/log.h"
#include "platform/widgets.h"

namespace velora::platform {

const char* pressResultName(PressResult result) {
    switch (result) {
        case PressResult::Pressed:
            return "pressed";
        case PressResult::NotInteractable:
            return "not interactable";
        case PressResult::Hidden:
            return "hidden";
        case PressResult::NotAButton:
            return "not a button";
        case PressResult::Gone:
            return "gone";
        case PressResult::Covered:
            return "covered";
    }
    return "?";
}

Engine::Engine(Services services) : services_(services), sequences_(clock_) {
    if (services_.audio == nullptr) {
        services_.audio = &silentAudio_;
    }
}

Engine::~Engine() {
    // Sequences first: their frames may refer to components of any object.
    for (auto& object : objects_) {
        object->markDestroyed();
    }
    objects_.clear();
}

void Engine::registerScreen(int index, ScreenBuilder builder) {
    screens_[index] = std::move(builder);
}

void Engine::requestLoad(int index) {
    pendingLoad_ = index;
}

void Engine::loadNow(int index) {
    applyLoad(index);
}

Object& Engine::create(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name), parent));
    return *objects_.back();
}

void Engine::destroy(Object& object) {
    object.markDestroyed();
}

void Engine::markPersistent(Object& object) {
    Object* root = &object;
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    root->persistent_ = true;
}

Object* Engine::findActive(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->name() == name && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

Object* Engine::find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->name() == name && !object->destroyed()) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<const Object*> Engine::objects() const {
    std::vector<const Object*> live;
    live.reserve(objects_.size());
    std::vector<const Object*> overlay;
    for (const auto& object : objects_) {
        if (!object->destroyed()) {
            (object->layer() == Layer::Overlay ? overlay : live).push_back(object.get());
        }
    }
    live.insert(live.end(), overlay.begin(), overlay.end());
    return live;
}

void Engine::addCover(Cover& cover) {
    std::erase_if(covers_, [](const Handle<Cover>& c) { return !c; });
    covers_.emplace_back(&cover);
}

bool Engine::covered() const {
    return std::any_of(covers_.begin(), covers_.end(), [](const Handle<Cover>& handle) {
        const Cover* cover = handle.get();
        return cover != nullptr && cover->object().activeInHierarchy() && cover->covering();
    });
}

PressResult Engine::press(Object* object, bool covered) {
    const bool known = std::any_of(objects_.begin(), objects_.end(),
                                   [object](const auto& o) { return o.get() == object; });
    if (!known || object->destroyed()) {
        return PressResult::Gone;
    }
    Button* button = object->get<Button>();
    if (button == nullptr) {
        return PressResult::NotAButton;
    }
    if (!object->activeInHierarchy()) {
        return PressResult::Hidden;
    }
    if (!button->interactable()) {
        return PressResult::NotInteractable;
    }
    if (covered && object->layer() != Layer::Overlay) {
        return PressResult::Covered;
    }
    button->press();
    return PressResult::Pressed;
}

std::vector<PressResult> Engine::runFrame(double dt, const FrameInput& input) {
    for (const auto& edit : input.edits) {
        edit.field->setText(edit.text);
    }
    for (const auto& scroll : input.scrolls) {
        scroll.view->setOffset(scroll.offset);
    }
    std::vector<PressResult> results;
    results.reserve(input.presses.size());
    if (!input.presses.empty()) {
        const bool coveredNow = covered();
        for (Object* object : input.presses) {
            results.push_back(press(object, coveredNow));
        }
    }
    backKeyDown_ = input.backKeyDown;

    if (covered()) {
        runCovers(Step::Update);
        mainThread().drain();
        runCovers(Step::LateUpdate);
    } else {
        clock_.advance(dt);
        runActive(Step::Update);
        sequences_.resumeDue();
        mainThread().drain();
        runActive(Step::LateUpdate);
    }
    if (pendingLoad_) {
        const int index = *pendingLoad_;
        pendingLoad_.reset();
        applyLoad(index);
    }
    releaseDestroyed();
    if (presenter_ != nullptr) {
        presenter_->present();
    }
    return results;
}

void Engine::runActive(Step step) {
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object& object = *objects_[i];
        if ((step == Step::LateUpdate && !object.updatesLate()) || !object.activeInHierarchy()) {
            continue;
        }
        const std::size_t components = object.components().size();
        for (std::size_t c = 0; c < components && !object.destroyed(); ++c) {
            Component& component = *object.components()[c];
            if (step == Step::Update) {
                component.update();
            } else {
                component.lateUpdate();
            }
        }
    }
}

void Engine::runCovers(Step step) {
    // By index: an update may add a cover.
    for (std::size_t i = 0; i < covers_.size(); ++i) {
        Cover* cover = covers_[i].get();
        if (cover == nullptr || !cover->object().activeInHierarchy()) {
            continue;
        }
        if (step == Step::Update) {
            cover->update();
        } else {
            cover->lateUpdate();
        }
    }
}

void Engine::applyLoad(int index) {
    auto it = screens_.find(index);
    if (it == screens_.end()) {
        log().error("engine", "No screen " + std::to_string(index) + "; staying on screen " +
                                  std::to_string(currentScreen_));
        return;
    }
    for (auto& object : objects_) {
        if (!object->persistent()) {
            object->markDestroyed();
        }
    }
    releaseDestroyed();

    const std::size_t firstNew = objects_.size();
    currentScreen_ = index;
    it->second(*this);

    // Awake in creation order (persistence acts here), then start whatever is
    // still there. Indices, not iterators: awake() may create or destroy.
    for (std::size_t i = firstNew; i < objects_.size(); ++i) {
        Object& object = *objects_[i];
        for (std::size_t c = 0; c < object.components().size() && !object.destroyed(); ++c) {
            object.components()[c]->awake();
        }
    }
    for (std::size_t i = firstNew; i < objects_.size(); ++i) {
        Object& object = *objects_[i];
        for (std::size_t c = 0; c < object.components().size() && !object.destroyed(); ++c) {
            object.components()[c]->start();
        }
    }
}

void Engine::releaseDestroyed() {
    // Children are released with their parents' pass too; unlink them first
    // so that no parent keeps a dangling child pointer.
    for (auto& object : objects_) {
        if (object->destroyed()) {
            continue;
        }
        std::erase_if(object->children_, [](const Object* child) { return child->destroyed(); });
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed(); });
}

}  // namespace velora::platform
