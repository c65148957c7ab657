#pragma once

#include <cstdint>
#include <random>

namespace velora::platform {

// Uniform random integers; seedable so that a game can be replayed.
class Random {
  public:
    virtual ~Random() = default;
    // A uniform integer r with min <= r < maxExclusive; min when the range is empty.
    virtual std::int32_t range(std::int32_t min, std::int32_t maxExclusive) = 0;
};

class SeededRandom final : public Random {
  public:
    explicit SeededRandom(std::uint64_t seed);
    // Seeded from the system's entropy source.
    SeededRandom();

    std::int32_t range(std::int32_t min, std::int32_t maxExclusive) override;

  private:
    std::mt19937_64 engine_;
};

}  // namespace velora::platform
