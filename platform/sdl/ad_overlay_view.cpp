/*
 * Draws an advertisement card from the overlay state it is given, and tells which part of the card
 * a press lands on. draw and hit share the same rectangles, so the visible card and its press
 * areas move together. Painting goes from back to front, so the order of the calls in draw
 * matters. write keeps the wording of each slot between frames and counts its changes for the
 * renderer.
 */
#include "platform/sdl/ad_overlay_view.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/canvas.h"

namespace velora::platform::sdl {
namespace {

constexpr Rect kCard{36, 140, 468, 680};
constexpr Rect kClose{428, 160, 56, 56};
constexpr Rect kPoster{60, 226, 420, 300};
constexpr Rect kActionButton{150, 730, 240, 60};

constexpr Color kScrim{0.03f, 0.01f, 0.02f, 0.84f};
constexpr Color kCardFace{0.14f, 0.04f, 0.10f, 1};
constexpr Color kGold{0.96f, 0.70f, 0.26f, 1};
constexpr Color kCream{0.99f, 0.96f, 0.91f, 1};
constexpr Color kMuted{0.85f, 0.75f, 0.78f, 1};
constexpr Color kInk{0.10f, 0.05f, 0.08f, 1};
constexpr Color kSea{0.05f, 0.27f, 0.36f, 1};
constexpr Color kDusk{0.38f, 0.09f, 0.20f, 1};
constexpr Color kMoon{0.99f, 0.92f, 0.76f, 1};
constexpr Color kTrack{0.40f, 0.22f, 0.30f, 1};
constexpr Color kControl{1, 1, 1, 0.16f};

// Rounds up, so 4.2 seconds left reads 5 and 0 appears only when the time is over. The tiny
// subtraction keeps a value a hair above 5, left by floating-point steps, from reading 6.
int wholeSeconds(double seconds) {
    return static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9));
}

}  // namespace

AdOverlayView::Target AdOverlayView::hit(const ads::AdOverlay& overlay, float x, float y) {
    if (overlay.showing == ads::AdShowing::Nothing) {
        return Target::Outside;
    }
    // The close spot is a little larger than it looks, as on a phone.
    const Rect closeSpot{kClose.x - 10, kClose.y - 10, kClose.w + 20, kClose.h + 20};
    // The close spot, 76 pixels square after the margin, lies within the card, so it has to be
    // tested before the card. It answers Close during the countdown too, as closeOffered is not
    // looked at here.
    if (closeSpot.contains(x, y)) {
        return Target::Close;
    }
    return kCard.contains(x, y) ? Target::Advert : Target::Outside;
}

void AdOverlayView::draw(SceneRenderer& scene, const ads::AdOverlay& overlay) {
    // A new kind of show, or more time left than seen so far, restarts the measured length.
    if (overlay.showing != lastShowing_ || overlay.secondsLeft > countdownLength_) {
        countdownLength_ = overlay.secondsLeft;
    }
    // Stored before the early return, so that a pause with nothing showing makes the next show
    // count as new, even one of the same kind with a shorter countdown.
    lastShowing_ = overlay.showing;
    if (overlay.showing == ads::AdShowing::Nothing) {
        return;
    }
    const bool rewarded = overlay.showing == ads::AdShowing::RewardedVideo;

    scene.fill({0, 0, kCanvasWidth, kCanvasHeight}, kScrim, 0);
    scene.fill({kCard.x - 2, kCard.y - 2, kCard.w + 4, kCard.h + 4}, kGold, 30);
    scene.fill(kCard, kCardFace, 28);
    // The tag is wider for the longer rewarded wording; the text box below repeats these numbers
    // and has to change with them.
    scene.fill({60, 166, rewarded ? 190.0f : 120.0f, 36}, kGold, 18);
    write(scene, kTag, rewarded ? "ÖDÜLLÜ VİDEO" : "REKLAM",
          {60, 166, rewarded ? 190.0f : 120.0f, 36}, {.size = 17, .bold = true, .wrap = false},
          kInk);

    // The poster: the sea at dusk under a full moon.
    scene.gradient(kPoster, kSea, kDusk, 20);
    scene.fill({392, 250, 56, 56}, kMoon, 28);
    for (int wave = 0; wave < 3; ++wave) {
        const float y = 326 + 20.0f * static_cast<float>(wave);
        scene.line({90, y}, {450, y}, 2, {1, 1, 1, 0.10f + 0.05f * static_cast<float>(wave)});
    }
    write(scene, kHeadline, overlay.headline, {80, 396, 380, 116}, {.size = 40, .bold = true},
          kCream);
    write(scene, kBody, overlay.body, {60, 540, 420, 96}, {.size = 24}, kMuted);

    std::string status;
    if (rewarded) {
        // The lower bound avoids a division by zero. With a length of 15 and 6 seconds left, done
        // is 0.6 and the gold bar is 252 of 420 pixels wide.
        const double length = std::max(countdownLength_, 1e-6);
        const float done =
            overlay.rewardEarned
                ? 1.0f
                : static_cast<float>(std::clamp(1 - overlay.secondsLeft / length, 0.0, 1.0));
        scene.fill({60, 652, 420, 12}, kTrack, 6);
        scene.fill({60, 652, 420 * done, 12}, kGold, 6);
        status = overlay.rewardEarned
                     ? "Ödülün hazır! Kapatınca oyun devam eder."
                     : "Ödüle " + std::to_string(wholeSeconds(overlay.secondsLeft)) +
                           " saniye. Erken kapatırsan ödül yok.";
    } else {
        status = overlay.closeOffered ? "Kapatmak için sağ üstteki çarpıya dokun."
                                      : std::to_string(wholeSeconds(overlay.secondsLeft)) +
                                            " saniye sonra kapatabilirsin.";
    }
    write(scene, kStatus, status, {60, 672, 420, 50}, {.size = 21}, kCream);

    scene.fill(kActionButton, kGold, 30);
    write(scene, kAction, "Keşfet", kActionButton, {.size = 26, .bold = true, .wrap = false}, kInk);

    scene.fill(kClose, kControl, kClose.w / 2);
    // A rewarded video shows the cross from the start, since it may be closed early at the price
    // of the reward. Other advertisements show the seconds in its place until closing is offered.
    if (rewarded || overlay.closeOffered) {
        const float c = kClose.x + kClose.w / 2;
        const float m = kClose.y + kClose.h / 2;
        constexpr float kArm = 11;
        scene.line({c - kArm, m - kArm}, {c + kArm, m + kArm}, 4, kCream);
        scene.line({c - kArm, m + kArm}, {c + kArm, m - kArm}, 4, kCream);
    } else {
        write(scene, kCountdown, std::to_string(wholeSeconds(overlay.secondsLeft)), kClose,
              {.size = 26, .bold = true, .wrap = false}, kCream);
    }
}

void AdOverlayView::write(SceneRenderer& scene, Slot slot, std::string text, const Rect& box,
                          TextStyle style, Color color) {
    Line& line = lines_[slot];
    // The revision rises only when the wording differs: 4.8 and then 4.3 seconds both read 5 and
    // leave it alone. After the move only line.text may be read.
    if (line.text != text) {
        line.text = std::move(text);
        ++line.revision;
    }
    scene.text(&line, alive_, line.revision, {line.text, box, style, color});
}

}  // namespace velora::platform::sdl
