#include "shell/ad_overlay_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/contract.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace velora::shell {
namespace {

using platform::ads::AdOverlay;
using platform::ads::AdShowing;

// Rounds up, so 4.2 gives 5 and zero appears only at the end. The tiny subtraction keeps a
// rounding error such as 3.0000000001 from showing as 4, and negative times give 0.
int wholeSeconds(double seconds) {
    return static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9));
}

std::string rewardedStatus(const AdOverlay& shown) {
    return shown.rewardEarned ? "Ödülün hazır! Kapatınca oyun devam eder."
                              : "Ödüle " + std::to_string(wholeSeconds(shown.secondsLeft)) +
                                    " saniye. Erken kapatırsan ödül yok.";
}

std::string interstitialStatus(const AdOverlay& shown) {
    return shown.closeOffered
               ? "Kapatmak için sağ üstteki çarpıya dokun."
               : std::to_string(wholeSeconds(shown.secondsLeft)) + " saniye sonra kapatabilirsin.";
}

}  // namespace

AdOverlayPanel::AdOverlayPanel(platform::ads::AdDisplay& display) : display_(display) {}

AdOverlayPanel::~AdOverlayPanel() {
    // A copy that never started has set no watch and must not clear the one another panel set.
    if (watching_) {
        display_.watchShowing(nullptr);
    }
}

void AdOverlayPanel::start() {
    platform::expectBound("AdOverlayPanel", {{"panel", panel},
                                             {"interstitialTag", interstitialTag},
                                             {"rewardedTag", rewardedTag},
                                             {"headline", headline},
                                             {"body", body},
                                             {"progress", progress},
                                             {"status", status},
                                             {"countdown", countdown},
                                             {"cross", cross},
                                             {"close", close}});
    // Not before: a copy the menu builds again is destroyed before it
    // starts, and the panel that stays keeps the display's word.
    display_.watchShowing([this] { wake(); });
    watching_ = true;
}

bool AdOverlayPanel::covering() const {
    return display_.showing() != AdShowing::Nothing;
}

void AdOverlayPanel::update() {
    // The order matters: the key is taken only while an advertisement shows, and otherwise stays
    // for the screen.
    if (display_.showing() != AdShowing::Nothing && engine().takeBackKey()) {
        display_.pressClose();
    }
}

void AdOverlayPanel::lateUpdate() {
    // Both are checked because the first frame after a close must still reach show(), which hides
    // the panel and records Nothing; the frame after that sleeps.
    if (lastShowing_ == AdShowing::Nothing && display_.showing() == AdShowing::Nothing) {
        // What show() does with nothing showing before or now.
        panel->setActive(false);
        sleep();
        return;
    }
    show(display_.overlay());
}

void AdOverlayPanel::pressClose() {
    display_.pressClose();
}

void AdOverlayPanel::pressAdvert() {
    display_.pressOverlay();
}

void AdOverlayPanel::show(const AdOverlay& shown) {
    // A new kind, or more time left than seen so far, starts a new countdown. This also catches a
    // second advertisement of the same kind following directly.
    if (shown.showing != lastShowing_ || shown.secondsLeft > countdownLength_) {
        countdownLength_ = shown.secondsLeft;
    }
    lastShowing_ = shown.showing;
    panel->setActive(shown.showing != AdShowing::Nothing);
    if (shown.showing == AdShowing::Nothing) {
        return;
    }
    const bool rewarded = shown.showing == AdShowing::RewardedVideo;
    interstitialTag->object().setActive(!rewarded);
    rewardedTag->object().setActive(rewarded);
    headline->setText(shown.headline);
    body->setText(shown.body);
    progress->object().setActive(rewarded);
    if (rewarded) {
        // The floor avoids dividing by zero when no time was ever left. With a length of 15 and 5
        // seconds left, the bar is filled to 1 - 5/15, about 0.67.
        const double length = std::max(countdownLength_, 1e-6);
        progress->setFill(shown.rewardEarned ? 1.0f
                                             : static_cast<float>(std::clamp(
                                                   1 - shown.secondsLeft / length, 0.0, 1.0)));
    }
    status->setText(rewarded ? rewardedStatus(shown) : interstitialStatus(shown));
    // A rewarded video shows the cross from the start, as its status line already tells the
    // seconds; whether it can be pressed still follows closeOffered.
    const bool offered = rewarded || shown.closeOffered;
    cross->object().setActive(offered);
    countdown->object().setActive(!offered);
    countdown->setText(std::to_string(wholeSeconds(shown.secondsLeft)));
    close->setInteractable(shown.closeOffered);
}

}  // namespace velora::shell
