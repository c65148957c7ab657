#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine.h"

namespace velora::platform {

// FNV-1a over the values that decide a frame's look: a frame with the
// signature of the last one shown need not be drawn again.
class FrameSignature {
  public:
    template <typename T>
    void add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ULL;
        }
    }
    // Which objects are shown, where, and their widgets' looks, drawn at
    // `scale` output pixels per canvas pixel.
    void addScene(const Engine& engine, float scale);
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ULL;
};

}  // namespace velora::platform
