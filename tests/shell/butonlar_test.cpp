/*
 * Presses the menu's buttons through the engine and checks what follows: a screen load, a tap
 * sound, an opened link or a call to the SDK double. The fixture's menu ties each button to one
 * method of butonlar, and its recording audio notes with every sound whether a load was already
 * pending, which is how the order of request and tap becomes visible. The last test covers geri,
 * which answers the back key instead of a button.
 */
#include "shell/butonlar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/shell/shell_fixture.h"

namespace velora::shell {
namespace {

using platform::SoundClip;
using testing::ShellEngine;

struct Navigation {
    const char* control;
    // Empty for a control that stays on the menu.
    std::optional<int> screen;
};

// Every control of the menu: the screen it loads, and the tap, which starts
// after the request while the menu is still there.
TEST(Butonlar, EachControlRequestsItsScreenFirstAndThenPlaysTheTap) {
    const Navigation cases[] = {
        {"basla", 1},
        {"Yuksekskorlar", 2},
        {"oner", 4},
        {"geri", 0},
        {"hakkinda", std::nullopt},
        {"tapSound", std::nullopt},
        {"playstore", std::nullopt},
    };
    for (const Navigation& c : cases) {
        ShellEngine s;
        for (int screen : {1, 2, 4}) {
            s.registerPlainScreen(screen);
        }
        s.engine.loadNow(0);
        // The lifetimes are taken before the press, because the press may destroy the menu;
        // afterwards only they can tell whether it is gone.
        const auto menu = s.engine.findActive<butonlar>("Menu")->lifetime();
        const platform::Sound* tapSound = s.engine.findActive<platform::Sound>("Tap");
        const auto tap = tapSound->lifetime();

        ASSERT_EQ(s.press(c.control), platform::PressResult::Pressed) << c.control;
        ASSERT_EQ(s.audio->plays.size(), 1u) << c.control;
        EXPECT_EQ(s.audio->plays[0].clip, SoundClip::Tap) << c.control;
        // True only if the load was requested before the sound began; playing the tap first would
        // record false.
        EXPECT_EQ(s.audio->plays[0].loadRequested, c.screen.has_value()) << c.control;
        if (c.screen) {
            EXPECT_EQ(s.engine.currentScreen(), *c.screen) << c.control;
            // The tap is heard across the change: its object is never released.
            EXPECT_FALSE(tap.expired()) << c.control;
            EXPECT_EQ(std::count(s.audio->released.begin(), s.audio->released.end(), tapSound), 0)
                << c.control;
        } else {
            EXPECT_FALSE(menu.expired()) << c.control;
        }
    }
}

TEST(Butonlar, WithoutATapObjectEveryControlStillDoesItsWork) {
    ShellEngine s;
    // Registering screen 0 again replaces the fixture's menu with one that has neither "Tap" nor
    // "ADManager".
    s.engine.registerScreen(0, [&s](platform::Engine& e) { s.menuWithoutPersistentObjects(e); });
    s.registerPlainScreen(2);
    s.engine.loadNow(0);
    EXPECT_EQ(s.engine.findActive<butonlar>("Menu")->tap.get(), nullptr);
    // The link comes first because the next press leaves the menu.
    s.press("playstore");
    EXPECT_EQ(s.openedLinks().size(), 1u);
    s.press("Yuksekskorlar");
    EXPECT_EQ(s.engine.currentScreen(), 2);
    EXPECT_TRUE(s.audio->plays.empty());
}

TEST(Butonlar, PlaystoreOpensOnlyAnHttpsStoreLink) {
    struct Case {
        const char* link;
        bool opened;
    };
    // The scheme is compared letter by letter, so the upper-case form is refused along with http,
    // file, an option-like string and the empty link.
    const Case cases[] = {
        {"https://apps.example.com/store/apps/details?id=tr.velora.quiz", true},
        {"http://apps.example.com/store/apps/details?id=tr.velora.quiz", false},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"", false},
        {"HTTPS://apps.example.com/", false},
    };
    for (const Case& c : cases) {
        ShellEngine s;
        // Must be set before the load, since the link is handed to butonlar when the menu is
        // built.
        s.storeLink = c.link;
        s.engine.loadNow(0);
        s.press("playstore");
        EXPECT_EQ(s.openedLinks().size(), c.opened ? 1u : 0u) << c.link;
        if (c.opened) {
            EXPECT_EQ(s.openedLinks()[0], c.link);
        } else {
            // A refused link leaves one log line, and it is not an "Open link: " line, as the
            // empty list above shows.
            EXPECT_EQ(s.logged.lines().size(), 1u) << c.link;
        }
        EXPECT_EQ(s.audio->plays.size(), 1u) << c.link << ": the tap plays either way";
    }
}

TEST(Butonlar, PrizeButtonShowsALoadedRewardedVideoWithoutATap) {
    struct Case {
        const char* name;
        bool loaded;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"loaded", true, {"isLoaded 128", "show 128"}},
        {"nothing loaded", false, {"isLoaded 128"}},
    };
    for (const Case& c : cases) {
        ShellEngine s;
        s.engine.loadNow(0);
        s.sdk.setLoaded(platform::ads::kRewardedVideo, c.loaded);
        // Removes the manager's start-up calls, so the list holds only what the press causes.
        s.sdk.clearCalls();
        s.press("PrizeButton");
        EXPECT_EQ(s.sdk.calls(), c.calls) << c.name;
        EXPECT_TRUE(s.audio->plays.empty()) << c.name;
        EXPECT_FALSE(s.engine.loadPending()) << c.name;
        EXPECT_TRUE(s.logged.lines().empty()) << c.name;
    }
}

TEST(Butonlar, PrizeButtonWithoutAManagerDoesNothing) {
    ShellEngine s;
    s.engine.registerScreen(0, [&s](platform::Engine& e) {
        // The tap object is present here, so the silence checked below comes from the operation
        // itself and not from a missing sound.
        e.create("Tap").add<platform::Sound>(SoundClip::Tap);
        s.menuWithoutPersistentObjects(e);
    });
    s.engine.loadNow(0);
    EXPECT_EQ(s.press("PrizeButton"), platform::PressResult::Pressed);
    EXPECT_TRUE(s.sdk.calls().empty());
    EXPECT_TRUE(s.audio->plays.empty());
}

TEST(Geri, TheBackKeyLoadsTheMenuFromAnyScreenThatHasIt) {
    ShellEngine s;
    s.registerPlainScreen(2);
    s.registerPlainScreen(5, ShellEngine::Back::None);
    s.engine.loadNow(0);

    const auto firstMenu = s.engine.findActive<butonlar>("Menu")->lifetime();
    s.backKey();
    EXPECT_EQ(s.engine.currentScreen(), 0);
    EXPECT_TRUE(firstMenu.expired()) << "the menu loads afresh";
    EXPECT_NE(s.engine.findActive("Menu"), nullptr);
    EXPECT_TRUE(s.audio->plays.empty()) << "no sound";

    s.engine.requestLoad(2);
    s.frame();
    // The first frame carries out the load; this one runs screen 2 with no key down, and geri must
    // leave it alone.
    s.frame();
    EXPECT_EQ(s.engine.currentScreen(), 2) << "no back key, no load";
    s.backKey();
    EXPECT_EQ(s.engine.currentScreen(), 0);

    s.engine.requestLoad(5);
    s.frame();
    s.backKey();
    EXPECT_EQ(s.engine.currentScreen(), 5) << "a screen without geri ignores the key";
}

}  // namespace
}  // namespace velora::shell
