#pragma once

#include <memory>

namespace velora::platform {

class Engine;
class Object;

// Something placed on an object by screen data. The engine calls awake() once
// right after the screen is built, start() once when the screen starts (only
// if the object was not destroyed by then), and update() and then
// lateUpdate() on every frame while the object is active. lateUpdate() comes
// after the frame's sequences and posted work: a component that shows state
// kept elsewhere (an ad network's) reads it there, so the frame drawn next
// shows what this frame did.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}

    Object& object() const { return *object_; }
    // Kept beside the object: most components ask for it every frame.
    Engine& engine() const { return *engine_; }

    // A component that sleeps is skipped by the engine's update() and
    // lateUpdate() until something wakes it: a look that acts only when a
    // widget it follows changes sleeps once it has caught up, and the widget
    // wakes it (Widget::wakeOnChange), so that it runs from its next step on,
    // as it would have seen the change had it looked every frame.
    void sleep() { asleep_ = true; }
    void wake() { asleep_ = false; }
    bool asleep() const { return asleep_; }

    // Expires the moment the component's object is destroyed. A sequence that
    // acts on this component watches it and stops with it.
    std::weak_ptr<const void> lifetime() const { return alive_; }
    bool alive() const { return alive_ != nullptr; }

  private:
    friend class Object;
    Object* object_ = nullptr;
    Engine* engine_ = nullptr;
    bool asleep_ = false;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace velora::platform
