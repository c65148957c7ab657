#include "quiz-server/storage/rate_limiter.h"

#include <gtest/gtest.h>

namespace velora::quiz_server {
namespace {

class ManualClock {
  public:
    std::chrono::steady_clock::time_point now() const { return now_; }
    void advance(std::chrono::milliseconds by) { now_ += by; }
    // The returned function points to this clock, so the clock must outlive the limiter; the tests
    // declare it first, so it is destroyed last.
    RateLimiter::Clock source() {
        return [this] { return now(); };
    }

  private:
    std::chrono::steady_clock::time_point now_{};
};

int allowedInARow(RateLimiter& limiter, const char* address, int attempts) {
    int allowed = 0;
    for (int i = 0; i < attempts; ++i) {
        allowed += limiter.allow(address) ? 1 : 0;
    }
    return allowed;
}

TEST(RateLimiter, AllowsABurstThenRefillsOverTheMinute) {
    ManualClock clock;
    RateLimiter limiter(6, clock.source());
    EXPECT_EQ(allowedInARow(limiter, "10.0.0.1", 10), 6);
    // Six a minute is one token per ten seconds. After 9 s there is 0.9 of one, and the refused
    // call must not cost that part, since 1 s more has to complete it.
    clock.advance(std::chrono::seconds(9));
    EXPECT_FALSE(limiter.allow("10.0.0.1"));
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(allowedInARow(limiter, "10.0.0.1", 3), 1);
    // Five minutes would refill 30 tokens, but no more than the burst of 6 is kept.
    clock.advance(std::chrono::minutes(5));
    EXPECT_EQ(allowedInARow(limiter, "10.0.0.1", 10), 6);
}

TEST(RateLimiter, CountsEachAddressOnItsOwn) {
    ManualClock clock;
    RateLimiter limiter(2, clock.source());
    EXPECT_EQ(allowedInARow(limiter, "10.0.0.1", 5), 2);
    EXPECT_EQ(allowedInARow(limiter, "10.0.0.2", 5), 2);
    EXPECT_EQ(allowedInARow(limiter, "::1", 5), 2);
}

TEST(RateLimiter, ZeroMeansNoLimit) {
    RateLimiter limiter(0);
    EXPECT_EQ(allowedInARow(limiter, "10.0.0.1", 10000), 10000);
    EXPECT_EQ(limiter.trackedAddresses(), 0u);
}

TEST(RateLimiter, ForgetsIdleAddressesSoMemoryStaysBounded) {
    ManualClock clock;
    RateLimiter limiter(1, clock.source());
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 5000; ++i) {
            limiter.allow("10." + std::to_string(round) + "." + std::to_string(i));
        }
        clock.advance(std::chrono::minutes(2));
    }
    // The rounds use 25000 different addresses, so more than 13000 must have been forgotten. The
    // two minutes between rounds are ample to refill a limit of one a minute.
    EXPECT_LT(limiter.trackedAddresses(), 12000u);
}

}  // namespace
}  // namespace velora::quiz_server
