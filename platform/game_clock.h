#pragma once

namespace velora::platform {

// Game time in seconds. Advanced once per frame and read as a 32-bit float
// that stays the same for the whole frame; kept as a double inside so that
// long sessions do not drift.
class GameClock {
  public:
    float now() const { return static_cast<float>(elapsed_); }
    double preciseNow() const { return elapsed_; }
    void advance(double seconds) { elapsed_ += seconds; }

  private:
    double elapsed_ = 0;
};

}  // namespace velora::platform
