#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace velora::testing {

// Room for one T at a time, always at the same address: a T made after the
// last one went is where a reused allocation would put it.
template <typename T>
class ReusedSlot {
  public:
    ReusedSlot() = default;
    ReusedSlot(const ReusedSlot&) = delete;
    ReusedSlot& operator=(const ReusedSlot&) = delete;
    ~ReusedSlot() { clear(); }

    template <typename... Args>
    T& make(Args&&... args) {
        clear();
        held_ = new (storage_) T(std::forward<Args>(args)...);
        return *held_;
    }
    void clear() {
        if (held_ != nullptr) {
            held_->~T();
            held_ = nullptr;
        }
    }

  private:
    alignas(T) std::byte storage_[sizeof(T)];
    T* held_ = nullptr;
};

}  // namespace velora::testing
