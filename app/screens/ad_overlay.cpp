#include "app/screens/screens.h"
#include "app/screens/ui.h"
#include "platform/ads/ad_display.h"
#include "shell/ad_overlay_panel.h"

namespace velora::app {

using platform::Rect;
using platform::Shadow;
using platform::TextStyle;
namespace theme = ui::theme;

namespace {

// A house advertisement's card, the sea at dusk under a full moon on its
// poster, centred on the canvas above a scrim.
constexpr Rect kCard{36, 140, 468, 680};
constexpr float kBorder = 2;
constexpr float kCardRadius = 28;
constexpr Rect kPoster{60, 226, 420, 300};
constexpr Rect kMoon{392, 250, 56, 56};
constexpr Rect kAction{150, 730, 240, 60};
constexpr Rect kClose{428, 160, 56, 56};
// The close control takes presses a little around what it shows, as on a phone.
constexpr float kCloseReach = 10;
// Half the side of the cross: 11 gives a box of 22 by 22 around the centre of kClose, (456, 188).
constexpr float kCrossArm = 11;
constexpr float kTagY = 166;
constexpr float kTagHeight = 36;

constexpr platform::Color kScrim{0.03f, 0.01f, 0.02f, 0.84f};
constexpr platform::Color kCardFace{0.14f, 0.04f, 0.10f, 1};
constexpr platform::Color kSea{0.05f, 0.27f, 0.36f, 1};
constexpr platform::Color kDusk{0.38f, 0.09f, 0.20f, 1};
constexpr platform::Color kMoonLight{0.99f, 0.92f, 0.76f, 1};
constexpr platform::Color kControl{1, 1, 1, 0.16f};
// Presses land on these; they draw nothing.
constexpr platform::Color kClear{0, 0, 0, 0};

constexpr TextStyle kOneLine{.size = 26, .bold = true, .wrap = false};

// A flat rounded shape with a line of text on it.
platform::TextLabel& badge(platform::Engine& engine, platform::Object* parent, std::string name,
                           Rect rect, std::string text, float textSize) {
    // Half the height as the corner radius rounds the ends fully: 18 for a tag 36 high, 30 for the
    // action at 60.
    platform::Image& face =
        ui::image(engine, parent, std::move(name), rect, theme::kAccent, rect.h / 2, Shadow::None);
    // The label goes on the face's own object, so the object() of the returned label is the whole
    // badge, shape and text.
    return face.object().add<platform::TextLabel>(
        std::move(text), theme::kInk, TextStyle{.size = textSize, .bold = true, .wrap = false});
}

// A press area without a look of its own. It must be created after whatever it lies over, or the
// press would not reach it.
platform::Button& clearButton(platform::Engine& engine, platform::Object* parent, std::string name,
                              Rect rect, platform::Button::Handler onPress) {
    platform::Object& object = engine.create(std::move(name), parent);
    object.rect = rect;
    return object.add<platform::Button>(std::move(onPress), kClear);
}

}  // namespace

void buildAdOverlay(platform::Engine& engine, platform::Object& manager,
                    platform::ads::AdDisplay& display) {
    auto& overlay = manager.add<shell::AdOverlayPanel>(display);
    // The card in the middle of any canvas, squeezed on one on its side.
    manager.add<ui::Layout>(ui::Flow({{0, kCard.y - kBorder, 1},
                                      {kCard.y - kBorder, kCard.y + kCard.h + kBorder},
                                      {kCard.y + kCard.h + kBorder, ui::kCanvasHeight, 1}}));
    overlay.panel = &ui::panel(engine, &manager, "reklamEkran",
                               {0, 0, ui::kCanvasWidth, ui::kCanvasHeight}, kScrim);
    platform::Object* panel = &overlay.panel->object();
    panel->setLayer(platform::Layer::Overlay);

    ui::image(engine, panel, "reklamCerceve",
              {kCard.x - kBorder, kCard.y - kBorder, kCard.w + 2 * kBorder, kCard.h + 2 * kBorder},
              theme::kAccent, kCardRadius + kBorder, Shadow::None);
    ui::image(engine, panel, "reklamKart", kCard, kCardFace, kCardRadius, Shadow::None);
    overlay.interstitialTag =
        &badge(engine, panel, "reklamEtiketi", {60, kTagY, 120, kTagHeight}, "REKLAM", 17);
    overlay.rewardedTag = &badge(engine, panel, "reklamOdulEtiketi", {60, kTagY, 190, kTagHeight},
                                 "ÖDÜLLÜ VİDEO", 17);

    platform::Object& poster = engine.create("reklamAfis", panel);
    poster.rect = kPoster;
    poster.add<platform::Gradient>(kSea, kDusk, 20);
    ui::image(engine, panel, "reklamAy", kMoon, kMoonLight, kMoon.w / 2, Shadow::None);
    for (int wave = 0; wave < 3; ++wave) {
        platform::Object& line = engine.create("reklamDalga" + std::to_string(wave + 1), panel);
        line.rect = {90, 325 + 20.0f * static_cast<float>(wave), 360, 2};
        line.add<platform::Icon>(platform::IconShape::Line,
                                 platform::Color{1, 1, 1, 0.10f + 0.05f * static_cast<float>(wave)},
                                 2);
    }
    overlay.headline = &ui::label(engine, panel, "reklamBaslik", {80, 396, 380, 116}, "",
                                  theme::kText, {.size = 40, .bold = true});
    overlay.body = &ui::label(engine, panel, "reklamMetin", {60, 540, 420, 96}, "",
                              theme::kMutedText, {.size = 24});
    overlay.progress = &ui::bar(engine, panel, "reklamIlerleme", {60, 652, 420, 12}, theme::kAccent,
                                theme::kTrack);
    overlay.status = &ui::label(engine, panel, "reklamDurum", {60, 672, 420, 50}, "", theme::kText,
                                {.size = 21});
    badge(engine, panel, "reklamKesfet", kAction, "Keşfet", kOneLine.size);
    // The whole card is the advertisement; the close control lies above it.
    clearButton(engine, panel, "reklam", kCard, [&overlay] { overlay.pressAdvert(); });

    ui::image(engine, panel, "reklamKapatZemini", kClose, kControl, kClose.w / 2);
    const float centreX = kClose.x + kClose.w / 2;
    const float centreY = kClose.y + kClose.h / 2;
    platform::Object& cross = engine.create("reklamCarpi", panel);
    cross.rect = {centreX - kCrossArm, centreY - kCrossArm, 2 * kCrossArm, 2 * kCrossArm};
    overlay.cross = &cross.add<platform::Icon>(platform::IconShape::Cross, theme::kText, 4);
    overlay.countdown =
        &ui::label(engine, panel, "reklamSayac", kClose, "", theme::kText, kOneLine);
    overlay.close = &clearButton(engine, panel, "reklamKapat",
                                 {kClose.x - kCloseReach, kClose.y - kCloseReach,
                                  kClose.w + 2 * kCloseReach, kClose.h + 2 * kCloseReach},
                                 [&overlay] { overlay.pressClose(); });
}

}  // namespace velora::app
