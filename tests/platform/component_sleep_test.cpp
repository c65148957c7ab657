#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cover.h"
#include "platform/engine.h"
#include "tests/support/test_engine.h"

namespace velora::platform {
namespace {

using velora::testing::TestEngine;
using Journal = std::vector<std::string>;

// Notes its update in the journal, then does once what the test asks of it.
class Actor : public Component {
  public:
    Actor(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void update() override {
        journal_.push_back(tag_);
        if (act) {
            std::exchange(act, nullptr)();
        }
    }
    std::function<void()> act;

  private:
    Journal& journal_;
    std::string tag_;
};

// The engine steps the components awake alone; one that falls asleep or is
// woken in the middle of a pass must neither cost another its turn nor give
// one a turn out of order.
TEST(ComponentSleep, ComponentsThatSleepOrWakeInAPassLeaveTheOthersTheirTurn) {
    struct Case {
        const char* name;
        std::vector<int> asleepAtFirst;
        int actor;
        int target;
        bool wakes;
        Journal first;
        Journal second;
    };
    const Case cases[] = {
        {"itself to sleep", {}, 1, 1, false, {"a", "b", "c", "d"}, {"a", "c", "d"}},
        {"an earlier one to sleep", {}, 2, 0, false, {"a", "b", "c", "d"}, {"b", "c", "d"}},
        {"a later one to sleep", {}, 1, 2, false, {"a", "b", "d"}, {"a", "b", "d"}},
        {"a later one awake", {2}, 0, 2, true, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"an earlier one awake", {0}, 2, 0, true, {"b", "c", "d"}, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        Journal journal;
        std::vector<Actor*> actors;
        for (const char* tag : {"a", "b", "c", "d"}) {
            actors.push_back(&t.engine.create(tag).add<Actor>(journal, tag));
        }
        for (int asleep : c.asleepAtFirst) {
            actors[asleep]->sleep();
        }
        Actor* target = actors[c.target];
        actors[c.actor]->act = [target, wakes = c.wakes] {
            wakes ? target->wake() : target->sleep();
        };
        t.frame();
        EXPECT_EQ(journal, c.first) << c.name;
        journal.clear();
        t.frame();
        EXPECT_EQ(journal, c.second) << c.name;
    }
}

// Notes the clock at each of its late steps, then sleeps: until `after`
// seconds on, or with none, until something wakes it.
class Alarmed : public Component {
  public:
    void lateUpdate() override {
        const double now = engine().clock().preciseNow();
        woke.push_back(now);
        if (after > 0) {
            sleepUntil(now + after);
        } else {
            sleep();
        }
    }
    double after = 0.5;
    std::vector<double> woke;
};

TEST(ComponentSleep, AComponentAsleepUntilAClockTimeWakesInTheFirstFrameThatReachesIt) {
    TestEngine t;
    Alarmed& alarmed = t.engine.create("alarmed").add<Alarmed>();
    t.frame(0.125);
    t.frame(0.25);
    EXPECT_EQ(alarmed.woke, std::vector<double>{0.125}) << "asleep until 0.625";
    t.frame(0.25);
    EXPECT_EQ(alarmed.woke, (std::vector<double>{0.125, 0.625}));

    // Woken sooner, it forgets the alarm it had set for 1.125.
    alarmed.wake();
    alarmed.after = 0;
    t.frame(0.125);
    t.frame(0.5);
    EXPECT_EQ(alarmed.woke, (std::vector<double>{0.125, 0.625, 0.75}));

    // Its object destroyed while an alarm is set, nothing is woken.
    alarmed.after = 0.25;
    alarmed.wake();
    t.frame(0);
    ASSERT_EQ(alarmed.woke.size(), 4u);
    t.engine.destroy(alarmed.object());
    t.frame(0.5);
    EXPECT_EQ(t.engine.find("alarmed"), nullptr);
}

// Looks at the back key in its update, then sleeps until the key wakes it.
class BackKeyFollower : public Component {
  public:
    void update() override {
        seen.push_back(engine().backKeyDown());
        sleep();
    }
    std::vector<bool> seen;
};

TEST(ComponentSleep, TheBackKeyWakesItsFollowersBeforeTheUpdates) {
    TestEngine t;
    BackKeyFollower& follower = t.engine.create("follower").add<BackKeyFollower>();
    t.engine.wakeOnBackKey(follower);
    FrameInput back;
    back.backKeyDown = true;
    t.frame();
    t.frame();
    t.frame(1.0 / 60, back);
    t.frame();
    EXPECT_EQ(follower.seen, (std::vector<bool>{false, true}));

    t.engine.destroy(follower.object());
    t.frame();
    t.frame(1.0 / 60, back);
    EXPECT_EQ(t.engine.find("follower"), nullptr);
}

// Covers whenever it is asked, and counts the asking.
class AskedCover : public Cover {
  public:
    bool covering() const override {
        ++asked;
        return true;
    }
    mutable int asked = 0;
};

TEST(ComponentSleep, ACoverAsleepCoversNothingAndIsNotAsked) {
    TestEngine t;
    AskedCover& cover = t.engine.create("cover").add<AskedCover>();
    EXPECT_TRUE(t.engine.covered());

    cover.sleep();
    const int asked = cover.asked;
    t.frame(0.5);
    EXPECT_FALSE(t.engine.covered());
    EXPECT_EQ(cover.asked, asked);
    EXPECT_FLOAT_EQ(t.engine.clock().now(), 0.5f) << "the game runs";

    cover.wake();
    t.frame(0.5);
    EXPECT_TRUE(t.engine.covered());
    EXPECT_FLOAT_EQ(t.engine.clock().now(), 0.5f) << "and is suspended again";

    t.engine.destroy(cover.object());
    t.frame(0.5);
    EXPECT_FALSE(t.engine.covered()) << "a cover that went covers nothing";
    EXPECT_FLOAT_EQ(t.engine.clock().now(), 1.0f);
}

}  // namespace
}  // namespace velora::platform
