/*
 * Keeps an object's place in the tree, its components and its sequences, and ends them in two
 * stages. markDestroyed() stops the sequences, expires the components and passes the same on to
 * the children, while the memory stays until the destructor. The generation counter shared through
 * the engine makes cached activity states stale when it moves.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/cover.h"
#include "platform/engine.h"

namespace velora::platform {

Object::Object(Engine& engine, std::string name, Object* parent)
    : engine_(engine),
      name_(std::move(name)),
      parent_(parent),
      hierarchyGeneration_(&engine.hierarchyGeneration_) {
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
        layer_ = parent_->layer_;
    }
}

Object::~Object() {
    for (auto& slot : sequences_) {
        slot->kill();
    }
}

bool Object::workOutActive() const {
    // A destroyed object's parent may be gone: the parent is asked last.
    activeInHierarchy_ =
        active_ && !destroyed_ && (parent_ == nullptr || parent_->activeInHierarchy());
    activeCheckedIn_ = *hierarchyGeneration_;
    return activeInHierarchy_;
}

bool Object::persistent() const {
    const Object* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return root->persistent_;
}

void Object::setLayer(Layer layer) {
    layer_ = layer;
    engine_.noteLayerChanged();
    for (Object* child : children_) {
        child->setLayer(layer);
    }
}

void Object::attach(std::unique_ptr<Component> component, Steps steps) {
    // Both links are set before the engine hears of the component.
    component->object_ = this;
    component->engine_ = &engine_;
    // add() sets this flag from the component's type, which is what makes the cast valid.
    if (steps.cover) {
        engine_.addCover(static_cast<Cover&>(*component));
    }
    components_.push_back(std::move(component));
    engine_.enlist(*components_.back(), steps.update, steps.lateUpdate);
}

void Object::run(Sequence sequence, std::vector<std::weak_ptr<const void>> watched) {
    if (destroyed_) {
        return;
    }
    // Dead sequences are swept out here, so the list does not grow with every run.
    std::erase_if(sequences_, [](const auto& slot) { return slot->dead; });
    sequences_.push_back(engine_.sequences().start(std::move(sequence), std::move(watched)));
}

void Object::markDestroyed() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    engine_.noteDestroyed();
    ++*hierarchyGeneration_;
    for (auto& slot : sequences_) {
        slot->kill();
    }
    sequences_.clear();
    for (auto& component : components_) {
        // Weak pointers to alive_ expire now, though the component itself still exists.
        component->alive_.reset();
    }
    for (Object* child : children_) {
        child->markDestroyed();
    }
}

}  // namespace velora::platform
