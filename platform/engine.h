#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio_out.h"
#include "platform/canvas.h"
#include "platform/game_clock.h"
#include "platform/handle.h"
#include "platform/main_thread_queue.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace velora::platform {

class Cover;
class HttpClient;
class LinkOpener;
class Log;
class Random;
class SettingsStore;
class ScrollView;
class TextInput;

// The services controllers reach through the engine, made before it (the
// HTTP client posts to the main-thread queue) and outliving it. Every pointer
// must be set except `audio` and `links`, which default to doing nothing.
struct Services {
    MainThreadQueue* mainThread = nullptr;
    Log* log = nullptr;
    Random* random = nullptr;
    SettingsStore* settings = nullptr;
    HttpClient* http = nullptr;
    LinkOpener* links = nullptr;
    AudioOut* audio = nullptr;
};

// What the front end gathered since the last frame.
struct FrameInput {
    struct TextEdit {
        TextInput* field;
        std::string text;
    };
    std::vector<TextEdit> edits;
    struct Scroll {
        ScrollView* view;
        float offset;
    };
    std::vector<Scroll> scrolls;
    std::vector<Object*> presses;
    bool backKeyDown = false;
};

// Covered: beneath a cover that suspends the game (see platform/cover.h).
enum class PressResult { Pressed, NotInteractable, Hidden, NotAButton, Gone, Covered };

const char* pressResultName(PressResult result);

// Draws the engine it was made for; called last in every frame. The
// headless front end has none.
class Presenter {
  public:
    virtual ~Presenter() = default;
    virtual void present() = 0;
};

class Engine {
  public:
    using ScreenBuilder = std::function<void(Engine&)>;

    explicit Engine(Services services);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // --- screens ---
    void registerScreen(int index, ScreenBuilder builder);
    // Takes effect after the current handler or frame step, between frames.
    void requestLoad(int index);
    // Loads a screen right away; only for start-up, outside any frame.
    void loadNow(int index);
    int currentScreen() const { return currentScreen_; }
    bool loadPending() const { return pendingLoad_.has_value(); }

    // --- objects ---
    Object& create(std::string name, Object* parent = nullptr);
    // Removes the object and its children at once: their sequences stop and
    // lookups no longer find them. Memory is released at the end of the frame.
    void destroy(Object& object);
    void markPersistent(Object& object);
    Object* findActive(std::string_view name) const;
    // The T on the first active object of that name; null when there is no
    // such object or it carries no T.
    template <typename T>
    T* findActive(std::string_view name) const {
        Object* object = findActive(name);
        return object == nullptr ? nullptr : object->template get<T>();
    }
    // Any object with the name, active or not (for the scenario runner).
    Object* find(std::string_view name) const;
    template <typename T>
    int countActiveWith() const {
        int count = 0;
        for (const auto& object : objects_) {
            if (object->activeInHierarchy() && object->template get<T>() != nullptr) {
                ++count;
            }
        }
        return count;
    }
    // Live objects in drawing order: those of the scene layer in creation
    // order, then those of the overlay layer in creation order. Kept between
    // calls, so a frame that changed no object costs nothing to ask; the
    // list holds until an object is made, destroyed or moved to a layer.
    const std::vector<const Object*>& objects() const;

    // --- the canvas ---
    // Its shape as the front end chose it for its view, which the screens
    // lay themselves out on.
    CanvasSize canvas() const { return canvas_; }
    // A new shape is handed to the listener, which lays out again what the
    // screens made: nothing the game holds changes, so a game goes on
    // through a turn of the phone.
    void setCanvas(CanvasSize canvas);
    void onCanvasChange(std::function<void()> listener) { canvasListener_ = std::move(listener); }

    // --- the frame ---
    // One frame, always in this order:
    //   1. text edits and scrolling from the front end are applied;
    //   2. control presses are handled, and the back-key state is set;
    //   3. the game clock advances by dt, and components asleep until a time
    //      it has now reached wake;
    //   4. update() of every component of an active object, but those asleep;
    //   5. sequences whose wait is over (time, or a completed request) resume;
    //   6. work posted from other threads runs;
    //   7. lateUpdate() of the same;
    //   8. a requested screen load is applied;
    //   9. the presenter draws.
    // While a cover covers the screen, steps 3 to 5 and 7 leave the game
    // alone: the clock stands still, and only the cover's components update.
    std::vector<PressResult> runFrame(double dt, const FrameInput& input);
    // Whether a cover suspends the game now. Only covers awake are asked,
    // and most frames have none.
    bool covered() const { return awakeCovers_ > 0 && anyCovering(); }
    void setPresenter(Presenter* presenter) { presenter_ = presenter; }

    // --- per-frame state and services ---
    const GameClock& clock() const { return clock_; }
    bool backKeyDown() const { return backKeyDown_; }
    // Whether the back key went down in this frame; components that ask
    // after this one see it up. An overlay takes it for its own close
    // control: objects update in creation order and the persistent roots are
    // made first, so it does so before any screen's controller looks.
    bool takeBackKey() { return std::exchange(backKeyDown_, false); }
    // Wakes the follower (see Component::sleep) in every frame in which the
    // back key goes down, before any update, for as long as it lives.
    void wakeOnBackKey(Component& follower);
    SequenceRunner& sequences() { return sequences_; }
    MainThreadQueue& mainThread() const { return *services_.mainThread; }
    // Whether the caller runs on the thread that made the engine.
    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
    Log& log() const { return *services_.log; }
    Random& random() const { return *services_.random; }
    SettingsStore& settings() const { return *services_.settings; }
    HttpClient& http() const { return *services_.http; }
    LinkOpener* links() const { return services_.links; }
    AudioOut& audio() const { return *services_.audio; }

  private:
    friend class Component;
    friend class Object;
    void addCover(Cover& cover);
    // Counts again the covers awake, as one sleeps, wakes, comes or goes.
    void countCovers();
    bool anyCovering() const;
    PressResult press(Object* object, bool covered);
    enum class Step { Update, LateUpdate };
    // A component with a frame step, and the object it is on.
    struct Stepper {
        Object* object;
        Component* component;
    };
    // The awake components with one of the steps, in stepping order.
    struct StepList {
        std::vector<Stepper> steppers;
        // The count of activity changes (hierarchyGeneration_) in which a
        // pass found no object of the list active, until the list changes:
        // while no object's activity changes either, a pass would find none.
        std::uint64_t idleIn = 0;
    };
    // Runs the step of every awake component of an active object that has
    // one, in the order of creation of the objects and then of the
    // components; a component added while a step runs takes part from the
    // next step on, one woken takes it in this step if it comes later.
    template <Step step>
    void runActive();
    // The same for the covers alone, while they suspend the game.
    template <Step step>
    void runCovers();
    // Called as a component is attached to its object.
    void enlist(Component& component, bool updates, bool updatesLate);
    // A component's steps, taken in as it wakes and out as it sleeps.
    void joinSteps(Component& component);
    void leaveSteps(const Component& component);
    void place(StepList& list, Stepper stepper);
    void unplace(StepList& list, const Component& component);
    bool worthAPass(const StepList& list) const {
        return !list.steppers.empty() && list.idleIn != hierarchyGeneration_;
    }
    void setAlarm(Component& component, double clockTime);
    // Wakes the components whose alarm the clock has reached.
    void ringAlarms();
    void noteDestroyed() {
        destroyedPending_ = true;
        orderStale_ = true;
    }
    void noteLayerChanged() { orderStale_ = true; }
    void takeIn(Component& component);
    void mergeEnlisted();
    void applyLoad(int index);
    // Frees the objects marked destroyed; nothing to do in most frames.
    void releaseDestroyed();

    // Marks the frame running for as long as it lives, its handlers and
    // steps included.
    class FrameMark {
      public:
        explicit FrameMark(bool& inFrame) : inFrame_(inFrame) { inFrame_ = true; }
        ~FrameMark() { inFrame_ = false; }
        FrameMark(const FrameMark&) = delete;
        FrameMark& operator=(const FrameMark&) = delete;

      private:
        bool& inFrame_;
    };

    Services services_;
    SilentAudio silentAudio_;
    CanvasSize canvas_;
    std::function<void()> canvasListener_;
    GameClock clock_;
    SequenceRunner sequences_;
    std::map<int, ScreenBuilder> screens_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::uint64_t nextSerial_ = 0;
    std::uint64_t nextComponentSerial_ = 0;
    StepList updaters_;
    StepList lateUpdaters_;
    // The list whose steps run now, and the index of the next to run: a
    // component that sleeps or wakes meanwhile moves those after it.
    StepList* stepping_ = nullptr;
    std::size_t next_ = 0;
    // Attached while a step runs, to be taken in once it is over.
    std::vector<Component*> enlisted_;
    struct Alarm {
        double due;
        Handle<Component> component;
    };
    // A heap, earliest first; an alarm its component no longer waits for
    // does nothing when it rings.
    std::vector<Alarm> alarms_;
    double nextAlarm_ = std::numeric_limits<double>::infinity();
    bool destroyedPending_ = false;
    // Moves on whenever an object's activeInHierarchy() may have changed;
    // every object reads and moves it.
    std::uint64_t hierarchyGeneration_ = 1;
    mutable std::vector<const Object*> order_;
    mutable std::vector<const Object*> overlayOrder_;
    mutable bool orderStale_ = true;
    std::vector<Handle<Cover>> covers_;
    // The thread that made the engine, the one its frames run on.
    std::thread::id mainThread_;
    bool inFrame_ = false;
    std::size_t awakeCovers_ = 0;
    std::vector<Handle<Component>> backKeyFollowers_;
    std::optional<int> pendingLoad_;
    int currentScreen_ = -1;
    bool backKeyDown_ = false;
    Presenter* presenter_ = nullptr;
};

}  // namespace velora::platform
