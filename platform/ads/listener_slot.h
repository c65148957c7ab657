#pragma once

#include <mutex>

namespace velora::platform::ads {

// The registered listener of one kind, shared between the thread that
// registers and the thread that raises events. A call holds the slot, so
// remove() returns only once no call to the removed listener is running.
template <typename Listener>
class ListenerSlot {
  public:
    void set(Listener* listener) {
        std::lock_guard lock(mutex_);
        listener_ = listener;
    }

    void remove(const Listener* listener) {
        std::lock_guard lock(mutex_);
        if (listener_ == listener) {
            listener_ = nullptr;
        }
    }

    bool holds(const Listener* listener) const {
        std::lock_guard lock(mutex_);
        return listener_ == listener;
    }

    // Runs event(listener) if one is registered; false when none was.
    template <typename Event>
    bool call(Event&& event) {
        std::lock_guard lock(mutex_);
        if (listener_ == nullptr) {
            return false;
        }
        event(*listener_);
        return true;
    }

  private:
    mutable std::mutex mutex_;
    Listener* listener_ = nullptr;
};

}  // namespace velora::platform::ads
