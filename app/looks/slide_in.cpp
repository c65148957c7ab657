#include "app/looks/slide_in.h"

#include "app/looks/motion.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace velora::app::looks {
namespace {

void collect(platform::Object& object, auto& placed) {
    placed.push_back({&object, object.rect});
    for (platform::Object* child : object.children()) {
        collect(*child, placed);
    }
}

}  // namespace

SlideIn::SlideIn(const platform::TextLabel& trigger,
                 const std::vector<std::vector<platform::Object*>>& groups, Timing timing)
    : trigger_(trigger), timing_(timing) {
    trigger.wakeOnChange(*this);
    for (const auto& group : groups) {
        const std::size_t first = placed_.size();
        for (platform::Object* object : group) {
            collect(*object, placed_);
        }
        groups_.push_back({first, placed_.size()});
    }
}

void SlideIn::start() {
    shownText_ = trigger_.text();
    seenRevision_ = trigger_.revision();
}

void SlideIn::rest() {
    for (Placed& placed : placed_) {
        placed.rect = placed.object->rect;
    }
    for (Group& group : groups_) {
        group.placedAlong = -1;
    }
    placedAt_ = -1;
    wake();
}

void SlideIn::lateUpdate() {
    const double now = engine().clock().preciseNow();
    if (trigger_.revision() != seenRevision_) {
        seenRevision_ = trigger_.revision();
        if (trigger_.text() != shownText_) {
            shownText_ = trigger_.text();
            startedAt_ = now;
            placedAt_ = -1;
            for (Group& group : groups_) {
                group.placedAlong = -1;
            }
        }
    }
    if (startedAt_ < 0) {
        // At rest until the trigger changes and wakes this.
        sleep();
        return;
    }
    // Where the cards are is a matter of the time alone: a frame in which
    // the clock stood still finds them where the last one put them.
    if (now == placedAt_) {
        return;
    }
    placedAt_ = now;
    bool moving = false;
    for (std::size_t index = 0; index < groups_.size(); ++index) {
        Group& group = groups_[index];
        if (group.first == group.last) {
            continue;
        }
        const double delay = timing_.stagger * static_cast<double>(index);
        const float along = easeOut(progress(now - startedAt_ - delay, timing_.seconds));
        moving = moving || along < 1;
        // A group yet to start, or one that has arrived, stays where it is.
        if (along == group.placedAlong) {
            continue;
        }
        group.placedAlong = along;
        for (std::size_t i = group.first; i < group.last; ++i) {
            placed_[i].object->rect.x = placed_[i].rect.x + timing_.distance * (1 - along);
        }
    }
    if (!moving) {
        startedAt_ = -1;
    }
}

}  // namespace velora::app::looks
