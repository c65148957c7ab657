/*
 * Checks the advertisement overlay on the app's real screens. A show request goes from ADManager
 * to the local ad network, the next frame makes the panel follow the network's overlay state, and
 * a press or the back key on the panel travels back to the network. Time passes only when a test
 * advances it, and advance moves the network and the engine together; a frame of length 0
 * refreshes the panel without using any time.
 */
#include "shell/ad_overlay_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/house_ads.h"
#include "app/screens/screens.h"
#include "game/oyun.h"
#include "platform/ads/local_ad_network.h"
#include "platform/widgets.h"
#include "shell/ad_manager.h"
#include "tests/support/test_engine.h"

namespace velora::shell {
namespace {

namespace ads = platform::ads;

// The real screens, with the desktop's ad network on its manual clock behind
// both the advertising manager and the overlay, as the app builds them.
struct OverlayFixture {
    // The order of these members matters: network is built with networkLog, and context points at
    // network. The engine comes last, so it is destroyed first, while what its screens were given
    // still exists.
    platform::Log networkLog;
    ads::LocalAdNetwork network{settings(), ads::AdClock::Manual, networkLog};
    app::ScreenContext context{{"http://127.0.0.1:9/dorvak/", "abcdefghijklmn"},
                               &network,
                               "0123456789abcdef0123456789abcdef0123456789abcdef",
                               "https://store.velora.example/",
                               "1.0.0",
                               &network};
    velora::testing::TestEngine t;

    static ads::LocalAdSettings settings() {
        ads::LocalAdSettings s;
        s.houseAds = app::houseAds();
        return s;
    }

    OverlayFixture() {
        networkLog.setStderr(false);
        app::registerScreens(t.engine, context);
        t.engine.loadNow(app::kMenuScreen);
        // Gives the network time on its manual clock; tests ask for an advertisement straight
        // after this and expect it to show.
        advance(2.1);
    }

    // The ad network keeps time with the game, as in a scripted run.
    void advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 3.1 s gives 186 frames even if the product
        // falls just short of 186.
        const auto frames = static_cast<long>(seconds * 60 + 0.5);
        for (long i = 0; i < frames; ++i) {
            // The network moves first, so the frame after it already draws the advertisement's new
            // state.
            network.advance(1.0 / 60);
            t.frame(1.0 / 60);
        }
    }
    void backKey() {
        platform::FrameInput input;
        input.backKeyDown = true;
        // A frame of length 0 delivers the key without moving either clock.
        t.frame(0, input);
    }
    ADManager& manager() const { return *t.engine.findActive<ADManager>("ADManager"); }
    // The lookup has to reach inactive objects too, since the hidden panel is asked for by name. A
    // control that is active itself still counts as not shown while a parent is hidden.
    bool shown(const char* name) const { return t.engine.find(name)->activeInHierarchy(); }
    std::string text(const char* name) const {
        return t.engine.find(name)->get<platform::TextLabel>()->text();
    }
    ads::AdShowing showing() const { return network.overlay().showing; }
};

TEST(AdOverlay, IsHiddenUntilAnAdvertisementShowsAndThenDrawnAboveTheScreen) {
    OverlayFixture f;
    EXPECT_FALSE(f.shown("reklamEkran"));
    const auto objects = f.t.engine.objects();
    EXPECT_EQ(objects.front()->name(), "ADManager") << "made first, as a persistent root";
    EXPECT_EQ(objects.back()->layer(), platform::Layer::Overlay) << "but drawn last";

    f.manager().ShowInterstitial();
    f.t.frame(0);
    EXPECT_TRUE(f.shown("reklamEkran"));
    EXPECT_EQ(f.text("reklamBaslik"), "Velora Oteli");
    EXPECT_EQ(f.text("reklamMetin"),
              "Çamtepe'nin üstünde, pirinç çanın gölgesinde: yeni bölüm bu perşembe.");
}

TEST(AdOverlay, AnInterstitialCountsDownToItsCloseControl) {
    OverlayFixture f;
    f.manager().ShowInterstitial();
    f.t.frame(0);
    EXPECT_TRUE(f.shown("reklamEtiketi"));
    EXPECT_FALSE(f.shown("reklamOdulEtiketi"));
    EXPECT_FALSE(f.shown("reklamIlerleme"));
    EXPECT_EQ(f.t.press("reklamKapat"), platform::PressResult::NotInteractable);

    struct Moment {
        double after;
        const char* status;
        const char* countdown;
        bool offered;
    };
    // The waits add up to 0, 1.2, 2.2 and 3.2 s. The label shows the time left of 3 s rounded up:
    // 1.8 s left reads 2 and 0.8 s left reads 1. Past 3 s the close control takes its place.
    const Moment moments[] = {
        {0, "3 saniye sonra kapatabilirsin.", "3", false},
        {1.2, "2 saniye sonra kapatabilirsin.", "2", false},
        {1, "1 saniye sonra kapatabilirsin.", "1", false},
        {1, "Kapatmak için sağ üstteki çarpıya dokun.", "0", true},
    };
    for (const Moment& m : moments) {
        f.advance(m.after);
        SCOPED_TRACE(m.status);
        EXPECT_EQ(f.text("reklamDurum"), m.status);
        EXPECT_EQ(f.shown("reklamSayac"), !m.offered);
        // The countdown label is hidden once closing is offered, so its text is compared only
        // before that.
        if (!m.offered) {
            EXPECT_EQ(f.text("reklamSayac"), m.countdown);
        }
        EXPECT_EQ(f.shown("reklamCarpi"), m.offered);
        EXPECT_EQ(f.t.engine.find("reklamKapat")->get<platform::Button>()->interactable(),
                  m.offered);
    }

    EXPECT_EQ(f.t.press("reklamKapat"), platform::PressResult::Pressed);
    EXPECT_EQ(f.showing(), ads::AdShowing::Nothing);
    EXPECT_FALSE(f.shown("reklamEkran")) << "gone in the frame of the press";
}

TEST(AdOverlay, ARewardedVideoShowsItsWayToTheReward) {
    OverlayFixture f;
    f.manager().ShowRewarded();
    f.t.frame(0);
    EXPECT_TRUE(f.shown("reklamOdulEtiketi"));
    EXPECT_FALSE(f.shown("reklamEtiketi"));
    EXPECT_TRUE(f.shown("reklamCarpi")) << "a video may be closed at any time";
    EXPECT_FALSE(f.shown("reklamSayac"));

    struct Moment {
        double after;
        float fill;
        const char* status;
    };
    // The fill is the time watched out of 10 s: 4 s gives 0.4 with 6 s to go, and 4 + 6.1 = 10.1 s
    // stays capped at 1.
    const Moment moments[] = {
        {0, 0, "Ödüle 10 saniye. Erken kapatırsan ödül yok."},
        {4, 0.4f, "Ödüle 6 saniye. Erken kapatırsan ödül yok."},
        {6.1, 1, "Ödülün hazır! Kapatınca oyun devam eder."},
    };
    for (const Moment& m : moments) {
        f.advance(m.after);
        SCOPED_TRACE(m.status);
        EXPECT_NEAR(f.t.engine.find("reklamIlerleme")->get<platform::FillImage>()->fill(), m.fill,
                    0.01);
        EXPECT_EQ(f.text("reklamDurum"), m.status);
    }
}

TEST(AdOverlay, TheBackKeyWorksTheCloseControlAndReachesNoScreen) {
    OverlayFixture f;
    // On the game screen the back key leads to the menu, so a key that slipped past the
    // advertisement would show up as a change of screen.
    f.t.engine.loadNow(app::kGameScreen);
    f.manager().ShowInterstitial();
    f.t.frame(0);
    f.backKey();
    EXPECT_EQ(f.showing(), ads::AdShowing::Interstitial) << "before its close control shows";
    EXPECT_EQ(f.t.engine.currentScreen(), app::kGameScreen);

    // 3.1 s is just past the 3 s wait, so this second press closes the advertisement but still
    // does not reach the game screen beneath.
    f.advance(3.1);
    f.backKey();
    EXPECT_EQ(f.showing(), ads::AdShowing::Nothing);
    EXPECT_FALSE(f.shown("reklamEkran"));
    EXPECT_EQ(f.t.engine.currentScreen(), app::kGameScreen);

    f.backKey();
    EXPECT_EQ(f.t.engine.currentScreen(), app::kMenuScreen) << "with nothing showing";
}

TEST(AdOverlay, TheGameStandsStillBeneathAnAdvertisementAndGoesOnOnceItCloses) {
    OverlayFixture f;
    f.t.engine.loadNow(app::kGameScreen);
    // Long enough for the first question to have started, which the assertion below confirms.
    f.advance(3.5);
    const game::oyun& game = *f.t.engine.findActive<game::oyun>("Canvas");
    ASSERT_TRUE(game.state().basladi);
    const float shownAt = f.t.engine.clock().now();
    f.manager().ShowInterstitial();
    // The network's clock runs through these 30 s as well, so the close control is ready for the
    // press further down.
    f.advance(30);
    EXPECT_TRUE(f.t.engine.covered());
    // The comparison is exact: not even the first frame after the request may add its step to the
    // game clock.
    EXPECT_EQ(f.t.engine.clock().now(), shownAt);
    EXPECT_TRUE(game.state().basladi) << "no time-out beneath the advertisement";
    EXPECT_EQ(f.t.press("buta"), platform::PressResult::Covered);

    EXPECT_EQ(f.t.press("reklamKapat"), platform::PressResult::Pressed);
    EXPECT_FALSE(f.t.engine.covered());
    // Without the covered 30 s the game has run 3.5 + 14.4 = 17.9 s here, and the question is
    // still open. The next 0.2 s brings it to 18.1 s, past the time limit.
    f.advance(14.4);
    EXPECT_TRUE(game.state().basladi) << "the question keeps the time it had left";
    f.advance(0.2);
    EXPECT_FALSE(game.state().basladi);
}

TEST(AdOverlay, APressOnTheAdvertisementIsAClick) {
    OverlayFixture f;
    f.manager().ShowRewarded();
    f.t.frame(0);
    EXPECT_EQ(f.t.press("reklam"), platform::PressResult::Pressed);
    f.t.frame(0);
    // This line is written by the manager's click callback, so it proves that the press went from
    // the panel through the network to the manager. The video goes on showing afterwards.
    EXPECT_TRUE(f.t.logged.contains("Video clicked"));
    EXPECT_EQ(f.showing(), ads::AdShowing::RewardedVideo);
}

TEST(AdOverlay, StaysOneAcrossScreensWithItsManager) {
    OverlayFixture f;
    for (int screen :
         {app::kGameScreen, app::kMenuScreen, app::kLeaderboardScreen, app::kMenuScreen}) {
        f.t.engine.loadNow(screen);
    }
    int panels = 0;
    // Counting over all objects also catches a second panel that is hidden, which a lookup by name
    // would not reveal.
    for (const platform::Object* object : f.t.engine.objects()) {
        panels += object->name() == "reklamEkran" ? 1 : 0;
    }
    EXPECT_EQ(panels, 1);
    // The panel that is left must still answer to the manager that is left.
    f.manager().ShowInterstitial();
    f.t.frame(0);
    EXPECT_TRUE(f.shown("reklamEkran"));
}

}  // namespace
}  // namespace velora::shell
