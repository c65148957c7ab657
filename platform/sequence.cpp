#include "platform/sequence.h"

#include <algorithm>

namespace velora::platform {

bool SequenceSlot::due() const {
    // A test, when set, decides alone; with neither test nor deadline the sequence is never due.
    if (ready) {
        return ready();
    }
    return deadline && clock->preciseNow() >= *deadline;
}

bool SequenceSlot::watchedAlive() const {
    return std::none_of(watched.begin(), watched.end(),
                        [](const std::weak_ptr<const void>& w) { return w.expired(); });
}

void SequenceSlot::kill() {
    if (dead) {
        return;
    }
    // Set before the frame is destroyed, so a destructor in it that calls kill() again returns at
    // once.
    dead = true;
    deadline.reset();
    ready = nullptr;
    // Destroying a coroutine that is not suspended is undefined, so a running one is only marked
    // and step() frees it.
    if (!running && handle) {
        std::exchange(handle, {}).destroy();
    }
}

SequenceSlot::~SequenceSlot() {
    if (handle) {
        handle.destroy();
    }
}

void WaitSeconds::await_suspend(Sequence::Handle handle) const {
    SequenceSlot& slot = *handle.promise().slot;
    const GameClock* clock = slot.clock;
    // A microsecond of slack absorbs the rounding of summed frame times, so a
    // 1.5 s wait ends after 90 frames of 1/60 s and not one frame later.
    slot.deadline = clock->preciseNow() + seconds_ - 1e-6;
}

SequenceRunner::~SequenceRunner() {
    for (auto& slot : slots_) {
        slot->kill();
    }
}

std::shared_ptr<SequenceSlot> SequenceRunner::start(
    Sequence sequence, std::vector<std::weak_ptr<const void>> watched) {
    auto slot = std::make_shared<SequenceSlot>();
    slot->handle = sequence.release();
    slot->clock = &clock_;
    slot->watched = std::move(watched);
    // Must precede the first step, because await_suspend() reaches the slot through the promise.
    slot->handle.promise().slot = slot.get();
    slots_.push_back(slot);
    step(*slot);
    note(*slot);
    return slot;
}

void SequenceRunner::step(SequenceSlot& slot) {
    slot.deadline.reset();
    slot.ready = nullptr;
    slot.running = true;
    ++steps_;
    slot.handle.resume();
    slot.running = false;
    if (slot.dead || slot.handle.done()) {
        slot.dead = true;
        slot.deadline.reset();
        slot.ready = nullptr;
        std::exchange(slot.handle, {}).destroy();
    }
}

void SequenceRunner::note(const SequenceSlot& slot) {
    if (slot.dead) {
        return;
    }
    if (slot.deadline) {
        earliest_ = std::min(earliest_, *slot.deadline);
    }
    polled_ = polled_ || slot.ready != nullptr;
    watching_ = watching_ || !slot.watched.empty();
}

void SequenceRunner::resumeWaiting() {
    // Sequences started during this pass run their first step inside start()
    // and are looked at again next frame.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copy: a step may start sequences and reallocate the vector.
        std::shared_ptr<SequenceSlot> slot = slots_[i];
        if (slot->dead) {
            continue;
        }
        if (!slot->watchedAlive()) {
            slot->kill();
            continue;
        }
        if (slot->due()) {
            step(*slot);
        }
    }
    // Removal waits until the loop is over, so the indexes above stay valid.
    std::erase_if(slots_, [](const std::shared_ptr<SequenceSlot>& s) { return s->dead; });
    // note() only lowers the deadline and raises the flags, so the summary has to start afresh to
    // drop finished waits.
    earliest_ = std::numeric_limits<double>::infinity();
    polled_ = false;
    watching_ = false;
    for (const auto& slot : slots_) {
        note(*slot);
    }
}

std::size_t SequenceRunner::running() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->dead; }));
}

}  // namespace velora::platform
