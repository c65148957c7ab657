#pragma once

#include <cstdint>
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

    // A component that sleeps is left out of the engine's update() and
    // lateUpdate() until something wakes it: a look that acts only when a
    // widget it follows changes sleeps once it has caught up, and the widget
    // wakes it (Widget::wakeOnChange), so that it runs from its next step on,
    // as it would have seen the change had it looked every frame. The engine
    // steps the components awake alone, so a sleeper costs a frame nothing.
    void sleep();
    void wake();
    bool asleep() const { return asleep_; }
    // Sleeps until the game clock reaches `clockTime`, or something wakes it
    // sooner; for a component on an object. The clock moves only while the
    // game runs, so a wait for the clock stands still beneath a cover as the
    // game does.
    void sleepUntil(double clockTime);

    // Expires the moment the component's object is destroyed. A sequence that
    // acts on this component watches it and stops with it.
    std::weak_ptr<const void> lifetime() const { return alive_; }
    bool alive() const { return alive_ != nullptr; }
    // Whether the caller runs on the thread of the engine the component is
    // attached to; true for one not attached yet.
    bool onItsMainThread() const;

  private:
    friend class Engine;
    friend class Object;
    // The step lists that sleeping and waking change are the main loop's.
    void expectMainThread() const;

    Object* object_ = nullptr;
    Engine* engine_ = nullptr;
    bool asleep_ = false;
    // Which frame steps it overrides; set as it is attached.
    bool updates_ = false;
    bool updatesLate_ = false;
    // Whether the engine has taken it into its steps yet: one attached while
    // a step runs joins from the next step on.
    bool enlisted_ = false;
    // A Cover, which the engine counts while it is awake.
    bool cover_ = false;
    // Attach order across the engine, which orders an object's components.
    std::uint64_t serial_ = 0;
    // The clock time sleepUntil() asked for; an alarm for any other time is
    // outdated.
    double alarm_ = -1;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace velora::platform
