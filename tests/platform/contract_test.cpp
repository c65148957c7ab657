#include "platform/contract.h"

#include <gtest/gtest.h>

#include <thread>

#include "game/oyun.h"
#include "leaderboard/hs.h"
#include "platform/ads/listener_slot.h"
#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "suggest/oner.h"
#include "tests/support/test_engine.h"

// Each rule of the engine broken once: the checked build stops there and
// names the rule and what broke it.
namespace velora::platform {
namespace {

using velora::testing::TestEngine;

class ContractDeathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!kContractsChecked) {
            GTEST_SKIP() << "a released build checks no rule";
        }
        // The tests start threads; the child of a death test starts afresh.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// A controller on a screen whose data bound none of its widgets.
template <typename Controller>
void startUnbound() {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) {
        e.create("controller")
            .add<Controller>(protocol::ServerSettings{"http://127.0.0.1:9/", "k"});
    });
    t.engine.loadNow(0);
}

TEST_F(ContractDeathTest, AControllerStartedWithAnUnboundWidgetNamesTheField) {
    EXPECT_DEATH(startUnbound<game::oyun>(),
                 "contract broken: widgets are bound before their controller starts: oyun.hazir");
    EXPECT_DEATH(startUnbound<leaderboard::hs>(),
                 "contract broken: widgets are bound before their controller starts: "
                 "hs.nicklertxt");
    EXPECT_DEATH(startUnbound<suggest::oner>(),
                 "contract broken: widgets are bound before their controller starts: oner.soru");
}

TEST_F(ContractDeathTest, SleepingOrWakingOffTheMainThreadIsReported) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) { e.create("follower").add<TextLabel>(); });
    t.engine.loadNow(0);
    Component& follower = *t.engine.find("follower")->get<TextLabel>();
    const auto offTheMainThread = [&follower](void (Component::*call)()) {
        std::thread([&follower, call] { (follower.*call)(); }).join();
    };
    EXPECT_DEATH(offTheMainThread(&Component::sleep),
                 "contract broken: sleep and wake only on the main thread: a component of "
                 "\"follower\"");
    EXPECT_DEATH(offTheMainThread(&Component::wake),
                 "contract broken: sleep and wake only on the main thread");
}

TEST_F(ContractDeathTest, LoadingAScreenRightAwayInsideAFrameIsReported) {
    struct Loader final : Component {
        void update() override { engine().loadNow(1); }
    };
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) { e.create("loader").add<Loader>(); });
    t.engine.registerScreen(1, [](Engine&) {});
    t.engine.loadNow(0);
    EXPECT_DEATH(t.frame(), "contract broken: loadNow only outside a frame: screen 1");
}

TEST_F(ContractDeathTest, AHandleUsedAfterItsObjectDiedIsReported) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) { e.create("label").add<TextLabel>("15"); });
    t.engine.loadNow(0);
    Object& object = *t.engine.find("label");
    const Handle<TextLabel> label = object.get<TextLabel>();
    t.engine.destroy(object);
    ASSERT_EQ(label.get(), nullptr);
    EXPECT_DEATH(label->setText("14"),
                 "contract broken: a handle is not used after its object died: "
                 "Handle<velora::platform::TextLabel>");
}

TEST_F(ContractDeathTest, AHandleReadOffTheMainLoopIsReported) {
    TestEngine t;
    t.engine.registerScreen(0, [](Engine& e) { e.create("label").add<TextLabel>("15"); });
    t.engine.loadNow(0);
    const Handle<TextLabel> label = t.engine.find("label")->get<TextLabel>();
    EXPECT_DEATH(std::thread([&label] { label.get(); }).join(),
                 "contract broken: a handle is read on the main loop only: "
                 "Handle<velora::platform::TextLabel>");
    // Copied and dropped there, as the advertising SDK's thread does, it is not.
    std::thread([label] { const Handle<TextLabel> copy = label; }).join();
    EXPECT_NE(label.get(), nullptr);
}

TEST_F(ContractDeathTest, AnEngineMissingAServiceIsReported) {
    EXPECT_DEATH(Engine(Services{}),
                 "contract broken: every service but audio and links is set: "
                 "Services::mainThread");
}

TEST_F(ContractDeathTest, AListenerChangingItsSlotFromInsideItsEventIsReported) {
    struct Listener {};
    Listener listener;
    ads::ListenerSlot<Listener> slot;
    slot.set(&listener);
    EXPECT_DEATH(slot.call([&](Listener& l) { slot.remove(&l); }),
                 "contract broken: a listener does not change its slot from inside its own "
                 "event: .*::remove");
    // From any other thread a change is the slot's ordinary use.
    std::thread([&] { slot.remove(&listener); }).join();
    EXPECT_FALSE(slot.holds(&listener));
}

}  // namespace
}  // namespace velora::platform
