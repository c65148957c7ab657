#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/contract.h"

namespace velora::platform::ads {

// The registered listener of one kind, shared between the thread that
// registers and the thread that raises events. A call holds the slot, so
// remove() returns only once no call to the removed listener is running.
template <typename Listener>
class ListenerSlot {
  public:
    void set(Listener* listener) {
        expectOutsideCall("set");
        std::lock_guard lock(mutex_);
        listener_ = listener;
    }

    void remove(const Listener* listener) {
        expectOutsideCall("remove");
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
        calling_ = std::this_thread::get_id();
        event(*listener_);
        calling_ = std::thread::id();
        return true;
    }

  private:
    // The slot is held through a call: a change from inside it, on the
    // calling thread, would wait on itself for ever.
    void expectOutsideCall(const char* change) const {
        if constexpr (kContractsChecked) {
            expectRule(calling_ != std::this_thread::get_id(),
                       "a listener does not change its slot from inside its own event", [change] {
                           return std::string("ListenerSlot<") + demangled(typeid(Listener)) +
                                  ">::" + change;
                       });
        }
    }

    mutable std::mutex mutex_;
    std::atomic<std::thread::id> calling_;
    Listener* listener_ = nullptr;
};

}  // namespace velora::platform::ads
