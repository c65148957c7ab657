#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/component.h"
#include "platform/contract.h"

namespace velora::platform {

// A pointer to a component that must not outlive it: it reads as null from
// the moment the component's object is destroyed, by the game or by a screen
// load, and so also once the component's memory has gone or been reused.
// Code that keeps another object's component across frames holds one of
// these, never a bare pointer.
//
// A handle may be copied and dropped on any thread (the advertising SDK's
// thread copies one into the work it posts); get() belongs to the main loop,
// where objects are destroyed.
template <typename T>
class Handle {
  public:
    Handle() = default;
    // From a live component, or null for an empty handle. Implicit, as the
    // handle stands where a pointer stood.
    Handle(T* component) : component_(component) {
        if (component != nullptr) {
            alive_ = component->lifetime();
        }
    }
    template <typename U>
    requires std::convertible_to<U*, T*> Handle(const Handle<U>& other)
        : component_(other.component_), alive_(other.alive_) {}

    // The component, or null once it has gone.
    T* get() const {
        if (alive_.expired()) {
            return nullptr;
        }
        if constexpr (kContractsChecked) {
            expectRule(component_->onItsMainThread(), "a handle is read on the main loop only",
                       [] { return typeName(); });
        }
        return component_;
    }
    // Only on a handle whose component lives: check it, or get(), first.
    T* operator->() const {
        T* component = get();
        expectRule(component != nullptr, "a handle is not used after its object died",
                   [] { return typeName(); });
        return component;
    }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Handle(); }

  private:
    template <typename>
    friend class Handle;

    static std::string typeName() { return std::string("Handle<") + demangled(typeid(T)) + ">"; }

    T* component_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace velora::platform
