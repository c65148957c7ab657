/*
 * Pins down the engine's rules of order and lifetime by running frames and comparing what
 * components, sequences and handlers left behind. A screen is registered as a function that builds
 * its objects; loadNow runs it, and a frame then takes presses, updates, sequences, posted work,
 * late updates and a requested load, in that order. Recorders and coroutines append to a journal
 * they hold by reference, so a single list shows how their steps interleave. Sequences wait on the
 * game clock, which stands still while a cover is up.
 */
#include "platform/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cover.h"
#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::platform {
namespace {

using velora::testing::TestEngine;

// Records what the engine calls, in order, into a shared journal.
class Recorder : public Component {
  public:
    // The journal is shared and the tag is owned, so entries from several recorders land in one
    // list and can still be told apart.
    Recorder(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}
    void awake() override { journal_.push_back(tag_ + ".awake"); }
    void start() override { journal_.push_back(tag_ + ".start"); }
    void update() override { journal_.push_back(tag_ + ".update"); }
    void lateUpdate() override { journal_.push_back(tag_ + ".lateUpdate"); }

  private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

// A coroutine keeps its parameters in its own frame: the tag is copied there and outlives the
// call, while the journal stays a reference and must still exist at each resume. The first entry
// is written inside run(), and wait(0) puts the second off to the sequence step of the same frame
// when started from a press.
Sequence journalSequence(std::vector<std::string>& journal, std::string tag) {
    journal.push_back(tag + ".step1");
    co_await wait(0);
    journal.push_back(tag + ".step2");
}

TEST(Engine, RunsAFrameInItsDocumentedOrder) {
    TestEngine t;
    std::vector<std::string> journal;
    t.engine.registerScreen(0, [&](Engine& e) {
        Object& o = e.create("o");
        o.add<Recorder>(journal, "o");
        // Capturing o and e by reference binds to the object and engine they refer to, not to the
        // builder's local names, so the handler can use them after the builder has returned.
        o.add<Button>([&] {
            journal.push_back("press");
            o.run(journalSequence(journal, "seq"));
            e.mainThread().post([&] { journal.push_back("posted"); });
            e.requestLoad(1);
        });
    });
    t.engine.registerScreen(1, [&](Engine& e) { e.create("next").add<Recorder>(journal, "next"); });
    t.engine.loadNow(0);
    // Drops the awake and start entries that loading screen 0 produced, leaving the journal to the
    // one frame under test.
    journal.clear();

    FrameInput input;
    input.presses.push_back(t.engine.find("o"));
    t.engine.runFrame(0.1, input);

    // The load requested in the handler happens after updates, sequences and
    // posted work; the new screen's components wake and start at once.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"press", "seq.step1", "o.update", "seq.step2", "posted",
                                        "o.lateUpdate", "next.awake", "next.start"}));
    EXPECT_EQ(t.engine.currentScreen(), 1);
    // Object o was not marked persistent, so the load removed it, though its late update had still
    // run before that.
    EXPECT_EQ(t.engine.find("o"), nullptr);
}

// A component that adds another, once, to the object it is given.
class Adder : public Component {
  public:
    Adder(std::vector<std::string>& journal, Object& target) : journal_(journal), target_(target) {}
    void update() override {
        journal_.push_back("adder.update");
        // Without the flag each frame would add one more recorder. Once it is set, target_ is not
        // touched again, which lets the test below destroy the target while this component goes on
        // updating.
        if (!added_) {
            target_.add<Recorder>(journal_, "added");
            added_ = true;
        }
    }

  private:
    std::vector<std::string>& journal_;
    Object& target_;
    bool added_ = false;
};

TEST(Engine, StepsComponentsInTheOrderTheirObjectsWereMadeWhenEverTheyWereAdded) {
    TestEngine t;
    std::vector<std::string> journal;
    Object& first = t.engine.create("first");
    Object& second = t.engine.create("second");
    // Filled before first on purpose: if steps followed the order in which components were added,
    // "second.update" would lead the journal.
    second.add<Recorder>(journal, "second");
    first.add<Recorder>(journal, "first");
    Object& third = t.engine.create("third");
    // The adder sits on the third object, so when it adds to first, the update pass has already
    // gone by that object. The new recorder therefore misses this update but is in time for the
    // late step.
    third.add<Adder>(journal, first);

    t.frame();
    // A component added during the update step first takes the late step of
    // that frame; it steps in its object's place.
    EXPECT_EQ(journal, (std::vector<std::string>{"first.update", "second.update", "adder.update",
                                                 "first.lateUpdate", "added.lateUpdate",
                                                 "second.lateUpdate"}));
    journal.clear();
    t.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"first.update", "added.update", "second.update",
                                                 "adder.update", "first.lateUpdate",
                                                 "added.lateUpdate", "second.lateUpdate"}));

    // A hidden or destroyed object takes no step; the others keep their order.
    second.setActive(false);
    // The adder has no late step of its own, so with second hidden and first destroyed, one entry
    // is left for the whole frame.
    t.engine.destroy(first);
    journal.clear();
    t.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"adder.update"}));
}

TEST(Engine, LoadRequestedInAHandlerWaitsForTheHandlerToReturn) {
    TestEngine t;
    bool stillThere = false;
    t.engine.registerScreen(0, [&](Engine& e) {
        e.create("start").add<Button>([&] {
            e.requestLoad(1);
            // Looked up after the request and inside the handler, so a load done on the spot would
            // leave this false. It starts false, so the check also shows that the handler ran.
            stillThere = e.findActive("start") != nullptr;
        });
    });
    t.engine.registerScreen(1, [](Engine& e) { e.create("game"); });
    t.engine.loadNow(0);
    t.press("start");
    EXPECT_TRUE(stillThere);
    EXPECT_NE(t.engine.findActive("game"), nullptr);
}

TEST(Engine, PersistentObjectsSurviveLoadsAndTheRestIsDestroyed) {
    TestEngine t;
    int builds = 0;
    t.engine.registerScreen(0, [&](Engine& e) {
        ++builds;
        Object& keep = e.create("keep");
        e.create("child", &keep);
        // Marked in the first build alone. The second load then removes the first "plain" but
        // keeps the first "keep" and its child, which was never marked itself, and builds three
        // new objects: two "keep", two "child" and one "plain".
        if (builds == 1) {
            e.markPersistent(keep);
        }
        e.create("plain");
    });
    t.engine.loadNow(0);
    t.engine.requestLoad(0);
    t.frame();
    int keeps = 0;
    int children = 0;
    int plains = 0;
    for (const Object* o : t.engine.objects()) {
        keeps += o->name() == "keep";
        children += o->name() == "child";
        plains += o->name() == "plain";
    }
    EXPECT_EQ(keeps, 2);
    EXPECT_EQ(children, 2);
    EXPECT_EQ(plains, 1);
}

TEST(Engine, FindsOnlyActiveObjectsAndCountsComponents) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) {
        Object& parent = e.create("parent");
        e.create("hidden", &parent).add<Image>();
        // The child's own flag is left alone; it counts as hidden through its parent, which is why
        // showing the parent later raises the count from 2 to 3.
        parent.setActive(false);
        e.create("shown").add<Image>();
        e.create("shown").add<Image>();
    });
    t.engine.loadNow(0);
    EXPECT_EQ(t.engine.findActive("hidden"), nullptr);
    EXPECT_NE(t.engine.find("hidden"), nullptr);
    // Two objects share this name, so the comparison also requires both lookups to settle on the
    // same one.
    EXPECT_EQ(t.engine.findActive<Image>("shown"), t.engine.find("shown")->get<Image>());
    EXPECT_EQ(t.engine.findActive<Button>("shown"), nullptr) << "no such component";
    EXPECT_EQ(t.engine.findActive<Image>("hidden"), nullptr) << "under an inactive parent";
    EXPECT_EQ(t.engine.findActive<Image>("nobody"), nullptr);
    EXPECT_EQ(t.engine.countActiveWith<Image>(), 2);
    t.engine.find("parent")->setActive(true);
    EXPECT_EQ(t.engine.countActiveWith<Image>(), 3);
}

// The answer is kept between asks, so each change is asked about right after
// the leaf was asked before it: a kept answer that missed the change shows.
TEST(Engine, WhetherAnObjectIsActiveFollowsEveryChangeAboveIt) {
    TestEngine t;
    Object& root = t.engine.create("root");
    Object& middle = t.engine.create("middle", &root);
    Object& leaf = t.engine.create("leaf", &middle);
    Object& other = t.engine.create("other");
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool leafActive;
    };
    // The steps build on each other and must stay in this order. Hiding root twice and showing it
    // once has to leave it shown, so hiding is a state and not a count. The last step destroys the
    // leaf's parent, and the leaf is read straight afterwards with no frame in between, so the
    // test relies on a destroyed object staying readable until then.
    const std::vector<Step> steps = {
        {"nothing yet", [] {}, true},
        {"root hidden", [&] { root.setActive(false); }, false},
        {"root hidden again", [&] { root.setActive(false); }, false},
        {"an unrelated object hidden", [&] { other.setActive(false); }, false},
        {"root shown", [&] { root.setActive(true); }, true},
        {"leaf hidden", [&] { leaf.setActive(false); }, false},
        {"leaf shown", [&] { leaf.setActive(true); }, true},
        {"middle hidden", [&] { middle.setActive(false); }, false},
        {"middle shown", [&] { middle.setActive(true); }, true},
        {"middle destroyed", [&] { t.engine.destroy(middle); }, false},
    };
    for (const Step& step : steps) {
        (void)leaf.activeInHierarchy();
        step.apply();
        EXPECT_EQ(leaf.activeInHierarchy(), step.leafActive) << step.change;
    }
    EXPECT_TRUE(root.activeInHierarchy()) << "a child's destruction leaves its parent";
    // Hidden in the fourth step and never shown again, so the changes to root's tree did not reach
    // it.
    EXPECT_FALSE(other.activeInHierarchy());
}

// Looks at a label only when woken by it, noting the text it saw.
class Follower : public Component {
  public:
    // Registers itself with the label on construction, so setText can wake it without the label's
    // owner knowing of it.
    Follower(const TextLabel& label, std::vector<std::string>& seen) : label_(label), seen_(seen) {
        label.wakeOnChange(*this);
    }
    // It starts awake, so the first frame notes the initial text. Going back to sleep after each
    // look means that one entry in seen_ stands for one wake, which is what the test counts.
    void lateUpdate() override {
        seen_.push_back(label_.text());
        sleep();
    }

  private:
    const TextLabel& label_;
    std::vector<std::string>& seen_;
};

// Changes the label late in the frame, from before or after the follower.
class LateWriter : public Component {
  public:
    explicit LateWriter(TextLabel& label) : label_(label) {}
    void lateUpdate() override {
        if (!next.empty()) {
            // The exchange empties next, so one assignment by the test causes one write, and later
            // frames leave the label alone.
            label_.setText(std::exchange(next, {}));
        }
    }
    std::string next;

  private:
    TextLabel& label_;
};

// A sleeping component runs again from its next step after the widget it
// follows changed, as it would have seen the change by looking every frame:
// in the same frame when the change came before its step, in the next when
// after it.
TEST(Engine, ASleepingComponentWakesWhenTheWidgetItFollowsChanges) {
    TestEngine t;
    std::vector<std::string> seen;
    TextLabel& label = t.engine.create("label").add<TextLabel>("first");
    // Creation order sets the step order: this writer's late step comes ahead of the follower's,
    // and that of the writer made last comes behind it.
    LateWriter& before = t.engine.create("before").add<LateWriter>(label);
    Object& followerObject = t.engine.create("follower");
    followerObject.add<Follower>(label, seen);
    LateWriter& after = t.engine.create("after").add<LateWriter>(label);

    t.frame(0);
    // The second frame matters: a follower that stayed awake would note "first" twice.
    t.frame(0);
    EXPECT_EQ(seen, std::vector<std::string>{"first"}) << "asleep once caught up";

    label.setText("between frames");
    t.frame(0);
    before.next = "before it";
    t.frame(0);
    after.next = "after it";
    t.frame(0);
    // "after it" is still absent here, because the label changed when the follower had already had
    // its late step in that frame.
    EXPECT_EQ(seen, std::vector<std::string>({"first", "between frames", "before it"}));
    t.frame(0);
    EXPECT_EQ(seen.back(), "after it") << "a change after its step wakes it for the next frame";

    followerObject.setActive(false);
    // The wake arrives while the object is hidden and must be kept, since nothing changes the
    // label again once the object is shown.
    label.setText("while hidden");
    t.frame(0);
    followerObject.setActive(true);
    t.frame(0);
    EXPECT_EQ(seen.back(), "while hidden") << "woken while hidden, it runs once shown";

    const std::size_t count = seen.size();
    t.engine.destroy(followerObject);
    t.frame(0);
    // The label once held a registration for the follower, so this change checks that it no longer
    // reaches a component that has been destroyed.
    label.setText("after the follower went");
    t.frame(0);
    EXPECT_EQ(seen.size(), count);
}

TEST(Engine, TheOverlayLayerComesLastInDrawingOrderWhenEverItWasMade) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) {
        Object& cover = e.create("cover");
        e.create("coverBefore", &cover);
        // Set between the two children, so the test covers both a child that exists when the layer
        // changes and one created under an object already in the overlay. Both must move behind
        // "screen" in the list along with their parent.
        cover.setLayer(Layer::Overlay);
        e.create("coverAfter", &cover);
        Object& screen = e.create("screen");
        e.create("screenChild", &screen);
    });
    t.engine.loadNow(0);
    std::vector<std::string> order;
    for (const Object* o : t.engine.objects()) {
        order.push_back(o->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"screen", "screenChild", "cover", "coverBefore",
                                               "coverAfter"}));
}

TEST(Engine, PressesReportWhyNothingHappened) {
    TestEngine t;
    int presses = 0;
    t.engine.registerScreen(0, [&](Engine& e) {
        e.create("on").add<Button>([&] { ++presses; });
        e.create("off").add<Button>([&] { ++presses; }).setInteractable(false);
        Object& panel = e.create("panel");
        panel.setActive(false);
        e.create("inside", &panel).add<Button>([&] { ++presses; });
        e.create("label").add<TextLabel>("x");
    });
    t.engine.loadNow(0);
    EXPECT_EQ(t.press("on"), PressResult::Pressed);
    EXPECT_EQ(t.press("off"), PressResult::NotInteractable);
    EXPECT_EQ(t.press("inside"), PressResult::Hidden);
    EXPECT_EQ(t.press("label"), PressResult::NotAButton);
    // One shared counter for the three buttons: a refused press must not run its handler either,
    // whatever result it reports.
    EXPECT_EQ(presses, 1);
}

// The clock is held by reference and read on resuming, so the entry tells the game time at which
// the wait ended, not the time it began.
Sequence countdown(std::vector<std::string>& journal, const GameClock& clock) {
    journal.push_back("begin");
    co_await wait(1.5);
    journal.push_back("after " + std::to_string(clock.now()));
}

TEST(Sequence, FirstStepRunsAtOnceAndTheWaitEndsOnTheFirstDueFrame) {
    TestEngine t;
    std::vector<std::string> journal;
    t.engine.registerScreen(0, [](Engine& e) { e.create("host"); });
    t.engine.loadNow(0);
    t.engine.find("host")->run(countdown(journal, t.engine.clock()));
    EXPECT_EQ(journal, std::vector<std::string>{"begin"});
    // Stops one sixtieth of a second short of the due time, at 89/60 s. The single frame after it
    // brings the clock to 1.5, so a wait that ended a frame early or late would fail one of the
    // two size checks.
    t.advance(1.5 - 1.0 / 60.0);
    EXPECT_EQ(journal.size(), 1u);
    t.frame();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1], "after " + std::to_string(1.5f));
}

struct Flag {
    bool value = false;
};

// The flag is set after the wait, so a sequence stopped during it leaves the flag false.
Sequence setAfter(Flag& flag, double seconds) {
    co_await wait(seconds);
    flag.value = true;
}

TEST(Sequence, StopsWithItsHostAndWithAWatchedComponent) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) {
        e.create("host");
        e.create("watched").add<Image>();
        e.create("other");
    });
    t.engine.loadNow(0);
    Flag hostGone;
    Flag watchedGone;
    Flag untouched;
    Object& host = *t.engine.find("host");
    Object& other = *t.engine.find("other");
    host.run(setAfter(hostGone, 0.5));
    // Runs on "other", which survives, and is tied to the watched image by the lifetime passed in.
    // The next sequence has the same host and the same wait but no such tie; its finishing shows
    // that the watched component, not the host, stopped this one.
    other.run(setAfter(watchedGone, 0.5), {t.engine.find("watched")->get<Image>()->lifetime()});
    other.run(setAfter(untouched, 0.5));
    t.engine.destroy(host);
    t.engine.destroy(*t.engine.find("watched"));
    t.advance(1);
    EXPECT_FALSE(hostGone.value);
    EXPECT_FALSE(watchedGone.value);
    EXPECT_TRUE(untouched.value);
    // Stopped sequences must be dropped as well as finished ones, or two would still be counted
    // here.
    EXPECT_EQ(t.engine.sequences().running(), 0u);
}

Sequence destroySelf(Engine& engine, Object& host, Flag& after) {
    co_await wait(0.1);
    // The host goes while its own sequence is executing, so the coroutine must last until it
    // suspends at the next wait; it is then never resumed, and the flag stays false.
    engine.destroy(host);
    co_await wait(0.1);
    after.value = true;
}

TEST(Sequence, AStepThatDestroysItsOwnHostRunsNoFurtherStep) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) { e.create("host"); });
    t.engine.loadNow(0);
    Flag after;
    t.engine.find("host")->run(destroySelf(t.engine, *t.engine.find("host"), after));
    t.advance(1);
    EXPECT_FALSE(after.value);
    EXPECT_EQ(t.engine.find("host"), nullptr);
}

TEST(Sequence, SeveralRunSideBySide) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) { e.create("host"); });
    t.engine.loadNow(0);
    Flag first;
    Flag second;
    t.engine.find("host")->run(setAfter(first, 0.2));
    t.engine.find("host")->run(setAfter(second, 0.4));
    // At 0.3 s the 0.2 wait is over and the 0.4 one is not; the next advance, to 0.5 s, ends that
    // too.
    t.advance(0.3);
    EXPECT_TRUE(first.value);
    EXPECT_FALSE(second.value);
    t.advance(0.2);
    EXPECT_TRUE(second.value);
}

// A cover that covers while the test says so, and notes its own steps.
class TestCover : public Cover {
  public:
    // Holds the test's own variable by reference, so the test or a button handler can raise and
    // lower the cover by assigning to it.
    TestCover(std::vector<std::string>& journal, bool& covers)
        : journal_(journal), covers_(covers) {}
    bool covering() const override { return covers_; }
    void update() override { journal_.push_back("cover.update"); }
    void lateUpdate() override { journal_.push_back("cover.lateUpdate"); }

  private:
    std::vector<std::string>& journal_;
    bool& covers_;
};

TEST(Engine, ACoverSuspendsTheGameButNotItselfNorPostedWork) {
    TestEngine t;
    std::vector<std::string> journal;
    bool covers = false;
    int presses = 0;
    t.engine.registerScreen(0, [&](Engine& e) {
        Object& cover = e.create("cover");
        cover.add<TestCover>(journal, covers);
        // A child of the cover, so it can still be pressed while the cover is up, unlike the
        // button on "game".
        Object& close = e.create("close", &cover);
        close.setLayer(Layer::Overlay);
        close.add<Button>([&] {
            ++presses;
            covers = false;
        });
        Object& game = e.create("game");
        game.add<Recorder>(journal, "game");
        game.add<Button>([&] { ++presses; });
    });
    t.engine.loadNow(0);
    Flag waited;
    t.engine.find("game")->run(setAfter(waited, 1));
    t.advance(0.5);
    // Raised with the clock at 0.5, halfway through the one-second wait, so 0.5 s of game time
    // remains however long the cover stays.
    covers = true;
    journal.clear();

    t.engine.mainThread().post([&] { journal.push_back("posted"); });
    t.advance(5);
    EXPECT_FLOAT_EQ(t.engine.clock().now(), 0.5f) << "the game clock stands still";
    EXPECT_FALSE(waited.value);
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "cover.update");
    EXPECT_EQ(journal[1], "posted") << "posted work still runs";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "game.update"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "game.lateUpdate"), 0);
    EXPECT_EQ(t.press("game"), PressResult::Covered);
    EXPECT_EQ(presses, 0);

    // Closing it in its own press lets that frame's game steps run.
    journal.clear();
    EXPECT_EQ(t.press("close"), PressResult::Pressed);
    // The two objects alternate because each pass follows creation order, and the cover was made
    // before the game object.
    EXPECT_EQ(journal, (std::vector<std::string>{"cover.update", "game.update", "cover.lateUpdate",
                                                 "game.lateUpdate"}));
    // The closing press adds nothing to the game clock: it goes from 0.5 to 59/60 here, just short
    // of 1, and the next frame completes the wait. Had the press counted for a sixtieth, the wait
    // would be due already.
    t.advance(0.5 - 1.0 / 60);
    EXPECT_FALSE(waited.value) << "the wait goes on from where the clock stood";
    t.frame();
    EXPECT_TRUE(waited.value);
    EXPECT_EQ(t.press("game"), PressResult::Pressed);
}

TEST(Engine, UnknownScreenIndexKeepsTheCurrentScreen) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) { e.create("menu"); });
    t.engine.loadNow(0);
    // No screen 3 is registered. The request must be dropped before the current screen is torn
    // down, or "menu" would be gone after the frame.
    t.engine.requestLoad(3);
    t.frame();
    EXPECT_EQ(t.engine.currentScreen(), 0);
    EXPECT_NE(t.engine.findActive("menu"), nullptr);
}

}  // namespace
}  // namespace velora::platform
