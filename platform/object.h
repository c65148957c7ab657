#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/cover.h"
#include "platform/sequence.h"

namespace velora::platform {

class Engine;

// Where an object is drawn, in the logical coordinates of the screen.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

// Objects of the overlay layer are drawn above all the others, whenever they
// were made, and so also take presses first: what must cover the whole
// screen, made early by a persistent root (an advertisement), goes there.
enum class Layer { Scene, Overlay };

// A named node of a screen's object tree. It owns its components and the
// sequences it hosts; the engine owns the object.
class Object {
  public:
    Object(Engine& engine, std::string name, Object* parent);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }

    bool active() const { return active_; }
    void setActive(bool active) {
        if (active_ != active) {
            active_ = active;
            ++*hierarchyGeneration_;
        }
    }
    // Active itself and under active parents; an inactive parent hides its children.
    // Kept from one call to the next until any object's active state changes
    // or one is destroyed: most frames change none, and every stepped
    // component's object is asked each frame.
    bool activeInHierarchy() const {
        return activeCheckedIn_ == *hierarchyGeneration_ ? activeInHierarchy_ : workOutActive();
    }

    bool destroyed() const { return destroyed_; }
    // Survives screen loads; set on a root object (children go with it).
    bool persistent() const;

    // An object is in its parent's layer when made; setting the layer sets
    // it for the object and everything below it.
    void setLayer(Layer layer);
    Layer layer() const { return layer_; }
    Rect rect;

    template <typename T, typename... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // Few components have a frame step at all: the engine steps only
        // those that override one, so the others cost nothing per frame.
        constexpr Steps steps{
            .update = !std::is_same_v<decltype(&T::update), void (Component::*)()>,
            .lateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>,
            .cover = std::is_base_of_v<Cover, T>};
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component), steps);
        return ref;
    }

    template <typename T>
    T* get() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                return typed;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Starts a sequence hosted by this object: its first step runs now, and it
    // stops when this object, or any of the watched components, is destroyed.
    void run(Sequence sequence, std::vector<std::weak_ptr<const void>> watched = {});

  private:
    friend class Engine;
    // Which frame steps a component overrides, and whether it is a cover.
    struct Steps {
        bool update = false;
        bool lateUpdate = false;
        bool cover = false;
    };
    void attach(std::unique_ptr<Component> component, Steps steps);
    bool workOutActive() const;
    // Marks this object and its children destroyed, stops their sequences and
    // expires their components' lifetimes; the memory goes later.
    void markDestroyed();

    Engine& engine_;
    std::string name_;
    Object* parent_;
    std::vector<Object*> children_;
    bool active_ = true;
    bool destroyed_ = false;
    // The engine's count of changes to what is active, which moves whenever
    // an object's active state changes or one is destroyed; it starts above
    // zero, so a new object works its state out on the first ask.
    std::uint64_t* hierarchyGeneration_;
    mutable bool activeInHierarchy_ = false;
    // The count activeInHierarchy_ was worked out at.
    mutable std::uint64_t activeCheckedIn_ = 0;
    bool persistent_ = false;
    Layer layer_ = Layer::Scene;
    // Creation order, which the engine steps components in.
    std::uint64_t serial_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::shared_ptr<SequenceSlot>> sequences_;
};

}  // namespace velora::platform
