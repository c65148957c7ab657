#include "platform/random.h"

namespace velora::platform {

SeededRandom::SeededRandom(std::uint64_t seed) : engine_(seed) {}

SeededRandom::SeededRandom() : engine_(std::random_device{}()) {}

std::int32_t SeededRandom::range(std::int32_t min, std::int32_t maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // Rejection sampling keeps the draw uniform and, unlike the standard
    // distributions, gives the same sequence with every standard library.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t value = engine_();
    while (value >= limit) {
        value = engine_();
    }
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(value % span));
}

}  // namespace velora::platform
