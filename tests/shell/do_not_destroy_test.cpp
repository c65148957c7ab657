#include "shell/do_not_destroy.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/shell/shell_fixture.h"

namespace velora::shell {
namespace {

using testing::ShellEngine;

// Live copies of each name after every load of a screen that makes one
// object per name, each with DoNotDestroy. Every object of a screen exists
// before the first one counts.
TEST(DoNotDestroy, KeepsAtMostTwoPersistentObjectsAcrossReloads) {
    struct Case {
        const char* name;
        std::vector<const char*> objects;
        // After the 1st, 2nd, ... load: live copies of each object, in order.
        std::vector<std::vector<int>> copies;
    };
    const Case cases[] = {
        {"two persistent objects", {"ADManager", "Tap"}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        // The fresh copy counts only two the first time and stays.
        {"a lone persistent object", {"Tap"}, {{1}, {2}, {2}, {2}}},
        // The first counts all three and goes; the others then count two.
        {"three made at once", {"A", "B", "C"}, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}},
    };
    for (const Case& c : cases) {
        ShellEngine s;
        s.engine.registerScreen(7, [&c](platform::Engine& e) {
            for (const char* name : c.objects) {
                e.create(name).add<DoNotDestroy>();
            }
        });
        for (std::size_t load = 0; load < c.copies.size(); ++load) {
            s.engine.requestLoad(7);
            s.frame();
            for (std::size_t i = 0; i < c.objects.size(); ++i) {
                EXPECT_EQ(s.countWith(c.objects[i]), c.copies[load][i])
                    << c.name << ", " << c.objects[i] << " after load " << load + 1;
            }
        }
    }
}

TEST(DoNotDestroy, TheFirstObjectsSurviveAndFreshCopiesGo) {
    ShellEngine s;
    s.registerPlainScreen(2);
    s.engine.loadNow(0);
    ASSERT_NE(s.manager(), nullptr);
    const auto manager = s.manager()->lifetime();
    const auto tap = s.engine.findActive<platform::Sound>("Tap")->lifetime();
    for (int visit = 0; visit < 2; ++visit) {
        s.engine.requestLoad(2);
        s.frame();
        EXPECT_EQ(s.countWith("ADManager"), 1);
        s.engine.requestLoad(0);
        s.frame();
    }
    EXPECT_FALSE(manager.expired());
    EXPECT_FALSE(tap.expired());
    EXPECT_EQ(s.countWith("ADManager"), 1);
    EXPECT_EQ(s.countWith("Tap"), 1);
    EXPECT_EQ(s.engine.countActiveWith<DoNotDestroy>(), 2);
    EXPECT_EQ(s.countWith("Menu"), 1);
}

TEST(DoNotDestroy, AThirdObjectMadeWhileTwoPersistDestroysItself) {
    ShellEngine s;
    s.engine.registerScreen(2, [](platform::Engine& e) {
        e.create("Third").add<DoNotDestroy>();
        e.create("Screen2");
    });
    s.engine.loadNow(0);
    s.engine.requestLoad(2);
    s.frame();
    EXPECT_EQ(s.countWith("Third"), 0);
    EXPECT_EQ(s.countWith("Screen2"), 1);
    EXPECT_EQ(s.engine.countActiveWith<DoNotDestroy>(), 2);
}

// A surplus manager is destroyed before its screen starts, so it never runs
// its start-up, and its going does not take the survivor off the SDK.
TEST(DoNotDestroy, ASurplusManagerNeverStartsAndLeavesTheSurvivorRegistered) {
    ShellEngine s;
    s.engine.loadNow(0);
    const ADManager* survivor = s.manager();
    ASSERT_NE(survivor, nullptr);
    const auto survivorAlive = survivor->lifetime();
    s.backKey();
    s.backKey();
    int initialisations = 0;
    for (const std::string& call : s.sdk.calls()) {
        initialisations += call.starts_with("initialise") ? 1 : 0;
    }
    EXPECT_EQ(initialisations, 1);
    ASSERT_FALSE(survivorAlive.expired());
    EXPECT_TRUE(s.sdk.holdsRewarded(survivor));
    EXPECT_TRUE(s.sdk.holdsInterstitial(survivor));
}

}  // namespace
}  // namespace velora::shell
