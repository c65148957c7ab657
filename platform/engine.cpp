#include "platform/engine.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "platform/contract.h"
#include "platform/cover.h"
#include "platform/log.h"
#include "platform/widgets.h"

namespace velora::platform {

const char* pressResultName(PressResult result) {
    switch (result) {
        case PressResult::Pressed:
            return "pressed";
        case PressResult::NotInteractable:
            return "not interactable";
        case PressResult::Hidden:
            return "hidden";
        case PressResult::NotAButton:
            return "not a button";
        case PressResult::Gone:
            return "gone";
        case PressResult::Covered:
            return "covered";
    }
    return "?";
}

Engine::Engine(Services services)
    : services_(services), sequences_(clock_), mainThread_(std::this_thread::get_id()) {
    if constexpr (kContractsChecked) {
        for (const auto& [service, name] :
             {std::pair<const void*, const char*>{services_.mainThread, "mainThread"},
              {services_.log, "log"},
              {services_.random, "random"},
              {services_.settings, "settings"},
              {services_.http, "http"}}) {
            expectRule(service != nullptr, "every service but audio and links is set",
                       [name = name] { return std::string("Services::") + name; });
        }
    }
    if (services_.audio == nullptr) {
        services_.audio = &silentAudio_;
    }
}

Engine::~Engine() {
    // Sequences first: their frames may refer to components of any object.
    for (auto& object : objects_) {
        object->markDestroyed();
    }
    objects_.clear();
}

void Engine::registerScreen(int index, ScreenBuilder builder) {
    screens_[index] = std::move(builder);
}

void Engine::setCanvas(CanvasSize canvas) {
    if (canvas.width <= 0 || canvas.height <= 0 || canvas == canvas_) {
        return;
    }
    canvas_ = canvas;
    if (canvasListener_) {
        canvasListener_();
    }
}

// Only noted here and applied near the end of runFrame(); a second request before then replaces
// the first.
void Engine::requestLoad(int index) {
    pendingLoad_ = index;
}

void Engine::loadNow(int index) {
    expectRule(!inFrame_, "loadNow only outside a frame",
               [index] { return "screen " + std::to_string(index); });
    applyLoad(index);
}

Object& Engine::create(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name), parent));
    objects_.back()->serial_ = nextSerial_++;
    orderStale_ = true;
    return *objects_.back();
}

// A component that overrides neither step gets a serial but is never marked enlisted, so
// joinSteps() and leaveSteps() ignore it however often it sleeps or wakes.
void Engine::enlist(Component& component, bool updates, bool updatesLate) {
    component.updates_ = updates;
    component.updatesLate_ = updatesLate;
    component.serial_ = nextComponentSerial_++;
    if (!updates && !updatesLate) {
        return;
    }
    // Waits for mergeEnlisted() at the end of the pass. One attached during the update pass
    // therefore misses that pass but can still take the same frame's late update.
    if (stepping_ != nullptr) {
        enlisted_.push_back(&component);
        return;
    }
    takeIn(component);
}

void Engine::takeIn(Component& component) {
    component.enlisted_ = true;
    // One that fell asleep while waiting is marked enlisted but not placed; its wake() then puts
    // it into the lists.
    if (!component.asleep()) {
        joinSteps(component);
    }
}

void Engine::mergeEnlisted() {
    for (Component* component : std::exchange(enlisted_, {})) {
        takeIn(*component);
    }
}

void Engine::joinSteps(Component& component) {
    if (!component.enlisted_) {
        return;
    }
    const Stepper stepper{component.object_, &component};
    if (component.updates_) {
        place(updaters_, stepper);
    }
    if (component.updatesLate_) {
        place(lateUpdaters_, stepper);
    }
}

void Engine::leaveSteps(const Component& component) {
    if (!component.enlisted_) {
        return;
    }
    if (component.updates_) {
        unplace(updaters_, component);
    }
    if (component.updatesLate_) {
        unplace(lateUpdaters_, component);
    }
}

// Keeps the list sorted by object serial, then component serial, so an object's components stay
// adjacent, as runActive() needs. With (3,7), (5,9), (5,12) in the list, placing (5,10) steps back
// past (5,12), stops at (5,9) and inserts at index 2.
void Engine::place(StepList& list, Stepper stepper) {
    const auto later = [&stepper](const Stepper& other) {
        const std::uint64_t object = other.object->serial_;
        return object > stepper.object->serial_ ||
               (object == stepper.object->serial_ &&
                other.component->serial_ > stepper.component->serial_);
    };
    // After every stepper that comes before it: mostly near the end.
    std::vector<Stepper>& steppers = list.steppers;
    auto at = steppers.end();
    while (at != steppers.begin() && later(*std::prev(at))) {
        --at;
    }
    const auto index = static_cast<std::size_t>(at - steppers.begin());
    steppers.insert(at, stepper);
    list.idleIn = 0;
    // Inserting before the cursor pushes the remaining steppers up by one; without this the last
    // one run would run again. A newcomer at or after the cursor still takes its step in this
    // pass, one before it waits for the next frame.
    if (&list == stepping_ && index < next_) {
        ++next_;
    }
}

void Engine::unplace(StepList& list, const Component& component) {
    std::vector<Stepper>& steppers = list.steppers;
    const auto at = std::find_if(
        steppers.begin(), steppers.end(),
        [&component](const Stepper& stepper) { return stepper.component == &component; });
    if (at == steppers.end()) {
        return;
    }
    const auto index = static_cast<std::size_t>(at - steppers.begin());
    steppers.erase(at);
    list.idleIn = 0;
    // The usual case is a component that sleeps in its own step. If index 1 is erased while next_
    // is 2, the third stepper slides to index 1, and next_ must follow to 1 or that stepper would
    // be skipped.
    if (&list == stepping_ && index < next_) {
        --next_;
    }
}

// Earlier alarms of the same component stay in the heap; ringAlarms() discards them when they come
// up. nextAlarm_ mirrors the earliest time, so a frame with nothing due costs one comparison.
void Engine::setAlarm(Component& component, double clockTime) {
    alarms_.push_back({clockTime, &component});
    const auto later = [](const Alarm& a, const Alarm& b) { return a.due > b.due; };
    std::push_heap(alarms_.begin(), alarms_.end(), later);
    nextAlarm_ = alarms_.front().due;
}

void Engine::ringAlarms() {
    const auto later = [](const Alarm& a, const Alarm& b) { return a.due > b.due; };
    const double now = clock_.preciseNow();
    while (!alarms_.empty() && alarms_.front().due <= now) {
        std::pop_heap(alarms_.begin(), alarms_.end(), later);
        const Alarm alarm = std::move(alarms_.back());
        alarms_.pop_back();
        Component* component = alarm.component.get();
        // After sleepUntil(5) and then sleepUntil(8) both alarms are in the heap. At 5 the
        // component's alarm_ is 8, so the first is dropped, and only the second wakes it. Exact
        // comparison works because both values are copies of one double.
        if (component != nullptr && component->asleep() && component->alarm_ == alarm.due) {
            component->wake();
        }
    }
    nextAlarm_ = alarms_.empty() ? std::numeric_limits<double>::infinity() : alarms_.front().due;
}

void Engine::destroy(Object& object) {
    object.markDestroyed();
}

// The flag goes on the topmost ancestor, whichever object of the tree was passed in.
void Engine::markPersistent(Object& object) {
    Object* root = &object;
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    root->persistent_ = true;
}

// Objects are searched in creation order, so among several active ones of the same name the oldest
// is returned.
Object* Engine::findActive(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->name() == name && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

Object* Engine::find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->name() == name && !object->destroyed()) {
            return object.get();
        }
    }
    return nullptr;
}

// Rebuilt only when stale, with overlay objects last and creation order kept within each group: an
// overlay A created before B and C comes out as B, C, A. The returned reference is to the cache
// itself, so a later rebuild changes what the caller holds.
const std::vector<const Object*>& Engine::objects() const {
    if (!orderStale_) {
        return order_;
    }
    order_.clear();
    overlayOrder_.clear();
    for (const auto& object : objects_) {
        if (!object->destroyed()) {
            (object->layer() == Layer::Overlay ? overlayOrder_ : order_).push_back(object.get());
        }
    }
    order_.insert(order_.end(), overlayOrder_.begin(), overlayOrder_.end());
    orderStale_ = false;
    return order_;
}

void Engine::addCover(Cover& cover) {
    std::erase_if(covers_, [](const Handle<Cover>& c) { return !c; });
    // From here on the component's sleep() and wake() make the engine recount its covers.
    cover.cover_ = true;
    covers_.emplace_back(&cover);
    countCovers();
}

void Engine::countCovers() {
    // Counted, not pruned: runCovers() may be going through the list.
    awakeCovers_ = static_cast<std::size_t>(
        std::count_if(covers_.begin(), covers_.end(), [](const Handle<Cover>& handle) {
            const Cover* cover = handle.get();
            return cover != nullptr && !cover->asleep();
        }));
}

// A follower stays registered after it is woken, so it can go back to sleep and be woken again by
// the next frame with the key down.
void Engine::wakeOnBackKey(Component& follower) {
    std::erase_if(backKeyFollowers_, [](const Handle<Component>& h) { return !h; });
    backKeyFollowers_.emplace_back(&follower);
}

bool Engine::anyCovering() const {
    for (const Handle<Cover>& handle : covers_) {
        const Cover* cover = handle.get();
        if (cover != nullptr && !cover->asleep() && cover->object().activeInHierarchy() &&
            cover->covering()) {
            return true;
        }
    }
    return false;
}

PressResult Engine::press(Object* object, bool covered) {
    // The pointer is compared with the living objects before it is dereferenced, since its object
    // may have been freed after the press was recorded. The checks below run in a fixed order: a
    // hidden button that is also not interactable reports Hidden.
    const bool known = std::any_of(objects_.begin(), objects_.end(),
                                   [object](const auto& o) { return o.get() == object; });
    if (!known || object->destroyed()) {
        return PressResult::Gone;
    }
    Button* button = object->get<Button>();
    if (button == nullptr) {
        return PressResult::NotAButton;
    }
    if (!object->activeInHierarchy()) {
        return PressResult::Hidden;
    }
    if (!button->interactable()) {
        return PressResult::NotInteractable;
    }
    if (covered && object->layer() != Layer::Overlay) {
        return PressResult::Covered;
    }
    button->press();
    return PressResult::Pressed;
}

std::vector<PressResult> Engine::runFrame(double dt, const FrameInput& input) {
    const FrameMark frame(inFrame_);
    for (const auto& edit : input.edits) {
        edit.field->setText(edit.text);
    }
    for (const auto& scroll : input.scrolls) {
        scroll.view->setOffset(scroll.offset);
    }
    std::vector<PressResult> results;
    if (!input.presses.empty()) {
        results.reserve(input.presses.size());
        const bool coveredNow = covered();
        for (Object* object : input.presses) {
            results.push_back(press(object, coveredNow));
        }
    }
    backKeyDown_ = input.backKeyDown;
    if (backKeyDown_) {
        for (const Handle<Component>& follower : backKeyFollowers_) {
            if (Component* component = follower.get()) {
                component->wake();
            }
        }
    }

    if (covered()) {
        runCovers<Step::Update>();
        mainThread().drain();
        runCovers<Step::LateUpdate>();
    } else {
        clock_.advance(dt);
        if (clock_.preciseNow() >= nextAlarm_) {
            ringAlarms();
        }
        // A pass with nothing awake on an active object is not even begun:
        // most frames' late pass.
        if (worthAPass(updaters_)) {
            runActive<Step::Update>();
        }
        sequences_.resumeDue();
        mainThread().drain();
        if (worthAPass(lateUpdaters_)) {
            runActive<Step::LateUpdate>();
        }
    }
    if (pendingLoad_) {
        const int index = *pendingLoad_;
        pendingLoad_.reset();
        applyLoad(index);
    }
    releaseDestroyed();
    if (presenter_ != nullptr) {
        presenter_->present();
    }
    return results;
}

// Walks the list with the member cursor next_ instead of an iterator, because steps may insert
// into or erase from it through place() and unplace().
template <Engine::Step step>
void Engine::runActive() {
    StepList& list = step == Step::Update ? updaters_ : lateUpdaters_;
    const std::vector<Stepper>& steppers = list.steppers;
    stepping_ = &list;
    // Whether an object takes the step is decided once, at its first
    // component; a component's step may hide or destroy the object.
    const Object* current = nullptr;
    bool active = false;
    bool stepped = false;
    for (next_ = 0; next_ < steppers.size();) {
        // A copy: the step may put itself to sleep, or wake another.
        const Stepper stepper = steppers[next_++];
        if (stepper.object != current) {
            current = stepper.object;
            active = current->activeInHierarchy();
        }
        // The active state is remembered for the whole object, but destruction is checked each
        // time: hiding an object in a step lets its remaining components run, destroying it stops
        // them.
        if (!active || current->destroyed()) {
            continue;
        }
        stepped = true;
        if constexpr (step == Step::Update) {
            stepper.component->update();
        } else {
            stepper.component->lateUpdate();
        }
    }
    stepping_ = nullptr;
    // With no step run nothing can have changed meanwhile.
    if (!stepped) {
        // Remembers the hierarchy state in which the pass had nothing to do; place() and unplace()
        // drop the mark when the list itself changes.
        list.idleIn = hierarchyGeneration_;
    }
    // Comes after stepping_ is cleared, so place() leaves the finished pass's cursor alone.
    if (!enlisted_.empty()) {
        mergeEnlisted();
    }
}

template <Engine::Step step>
void Engine::runCovers() {
    // By index: an update may add a cover.
    for (std::size_t i = 0; i < covers_.size(); ++i) {
        Cover* cover = covers_[i].get();
        if (cover == nullptr || !cover->object().activeInHierarchy()) {
            continue;
        }
        if constexpr (step == Step::Update) {
            cover->update();
        } else {
            cover->lateUpdate();
        }
    }
}

// An unknown index leaves the current screen untouched. Loading the current index again rebuilds
// that screen from scratch, apart from persistent objects.
void Engine::applyLoad(int index) {
    auto it = screens_.find(index);
    if (it == screens_.end()) {
        log().error("engine", "No screen " + std::to_string(index) + "; staying on screen " +
                                  std::to_string(currentScreen_));
        return;
    }
    for (auto& object : objects_) {
        if (!object->persistent()) {
            object->markDestroyed();
        }
    }
    // Old objects must be gone before firstNew is taken. If 3 of 40 objects persist, they move to
    // indices 0 to 2 and the new screen begins at 3, so the survivors are not awakened or started
    // a second time.
    releaseDestroyed();

    const std::size_t firstNew = objects_.size();
    currentScreen_ = index;
    it->second(*this);

    // Awake in creation order (persistence acts here), then start whatever is
    // still there. Indices, not iterators: awake() may create or destroy.
    for (std::size_t i = firstNew; i < objects_.size(); ++i) {
        Object& object = *objects_[i];
        for (std::size_t c = 0; c < object.components().size() && !object.destroyed(); ++c) {
            object.components()[c]->awake();
        }
    }
    // A separate pass, so every start() can rely on the awake() calls of the whole screen. The
    // size is read anew each time, which includes objects that awake() created.
    for (std::size_t i = firstNew; i < objects_.size(); ++i) {
        Object& object = *objects_[i];
        for (std::size_t c = 0; c < object.components().size() && !object.destroyed(); ++c) {
            object.components()[c]->start();
        }
    }
}

// Must not run during a pass, as next_ is not corrected for the steppers removed here. Those go
// first, because testing them reads their objects, which are freed last.
void Engine::releaseDestroyed() {
    if (!std::exchange(destroyedPending_, false)) {
        return;
    }
    const auto gone = [](const Stepper& stepper) { return stepper.object->destroyed(); };
    std::erase_if(updaters_.steppers, gone);
    std::erase_if(lateUpdaters_.steppers, gone);
    // Children are released with their parents' pass too; unlink them first
    // so that no parent keeps a dangling child pointer.
    for (auto& object : objects_) {
        if (object->destroyed()) {
            continue;
        }
        std::erase_if(object->children_, [](const Object* child) { return child->destroyed(); });
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed(); });
    countCovers();
}

}  // namespace velora::platform
