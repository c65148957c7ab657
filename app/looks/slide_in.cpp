#include "app/looks/slide_in.h"

#include "app/looks/motion.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace velora::app::looks {
namespace {

void collect(platform::Object& object, std::size_t group, auto& placed) {
    placed.push_back({&object, object.rect, group});
    for (platform::Object* child : object.children()) {
        collect(*child, group, placed);
    }
}

}  // namespace

SlideIn::SlideIn(const platform::TextLabel& trigger,
                 const std::vector<std::vector<platform::Object*>>& groups, Timing timing)
    : trigger_(trigger), timing_(timing) {
    trigger.wakeOnChange(*this);
    for (std::size_t group = 0; group < groups.size(); ++group) {
        for (platform::Object* object : groups[group]) {
            collect(*object, group, placed_);
        }
    }
}

void SlideIn::start() {
    shownText_ = trigger_.text();
    seenRevision_ = trigger_.revision();
}

void SlideIn::lateUpdate() {
    const double now = engine().clock().preciseNow();
    if (trigger_.revision() != seenRevision_) {
        seenRevision_ = trigger_.revision();
        if (trigger_.text() != shownText_) {
            shownText_ = trigger_.text();
            startedAt_ = now;
            placedAt_ = -1;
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
    // A group's objects are next to each other and move as one.
    std::size_t group = placed_.empty() ? 0 : placed_.front().group + 1;
    float along = 0;
    for (const Placed& placed : placed_) {
        if (placed.group != group) {
            group = placed.group;
            const double delay = timing_.stagger * static_cast<double>(group);
            along = easeOut(progress(now - startedAt_ - delay, timing_.seconds));
            moving = moving || along < 1;
        }
        placed.object->rect.x = placed.rect.x + timing_.distance * (1 - along);
    }
    if (!moving) {
        startedAt_ = -1;
    }
}

}  // namespace velora::app::looks
