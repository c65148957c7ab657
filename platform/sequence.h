#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/game_clock.h"

namespace velora::platform {

struct SequenceSlot;

// A timed sequence: a coroutine that runs in steps on the main loop. Between
// steps it waits with `co_await wait(seconds)` on the game clock or with
// `co_await request` on an HTTP request. Started through Object::run, which
// runs the first step at once.
class [[nodiscard]] Sequence {
  public:
    struct promise_type {
        SequenceSlot* slot = nullptr;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Controllers report failures on screen, never by throwing.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (handle_) {
            handle_.destroy();
        }
    }

    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// The runner's record of one started sequence. The awaiter a sequence is
// suspended on sets what it waits for: a time on the game clock, or a test
// of something else (a request) that tells whether it can go on.
struct SequenceSlot {
    Sequence::Handle handle;
    const GameClock* clock = nullptr;
    std::vector<std::weak_ptr<const void>> watched;
    std::optional<double> deadline;
    std::function<bool()> ready;
    bool running = false;
    bool dead = false;

    bool due() const;
    bool watchedAlive() const;
    // Stops the sequence: no further step runs. Its frame is freed at once, or
    // right after the step in progress if the sequence kills itself.
    void kill();
    ~SequenceSlot();
};

// Waits a number of seconds on the game clock: the sequence goes on in the
// first frame whose clock time is at least the time of the wait plus seconds.
class WaitSeconds {
  public:
    explicit WaitSeconds(double seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}

  private:
    double seconds_;
};

inline WaitSeconds wait(double seconds) {
    return WaitSeconds(seconds);
}

// Runs started sequences in start order, once per frame.
class SequenceRunner {
  public:
    explicit SequenceRunner(const GameClock& clock) : clock_(clock) {}
    ~SequenceRunner();

    // Runs the first step at once; returns the slot so the host can own it.
    std::shared_ptr<SequenceSlot> start(Sequence sequence,
                                        std::vector<std::weak_ptr<const void>> watched);
    // Resumes every sequence that was waiting when the call began and is due.
    // Asked every frame, and most frames have nothing due.
    void resumeDue() {
        if (polled_ || watching_ || clock_.preciseNow() >= earliest_) {
            resumeWaiting();
        }
    }
    std::size_t running() const;
    // Steps run since the start, first steps included: a test tells from it
    // that a stopped sequence did not go on.
    std::uint64_t stepsRun() const { return steps_; }

  private:
    void resumeWaiting();
    void step(SequenceSlot& slot);
    // Takes a suspended sequence's wait into what the next pass must look at.
    void note(const SequenceSlot& slot);

    const GameClock& clock_;
    std::vector<std::shared_ptr<SequenceSlot>> slots_;
    // A frame before the earliest deadline, with no sequence waiting on a
    // test or watching a component, has nothing to resume or stop.
    double earliest_ = std::numeric_limits<double>::infinity();
    bool polled_ = false;
    bool watching_ = false;
    std::uint64_t steps_ = 0;
};

}  // namespace velora::platform
