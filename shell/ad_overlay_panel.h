#pragma once

#include "platform/ads/ad_display.h"
#include "platform/cover.h"

namespace velora::platform {
class Button;
class FillImage;
class Icon;
class Panel;
class TextLabel;
}  // namespace velora::platform

namespace velora::shell {

// Shows what the ad network shows, on widgets the screen data made: late in
// every frame, so that an advertisement a sequence or a press started shows
// in the same frame, it opens or closes the panel and writes the
// advertisement's texts, its countdown and its progress from the network's
// state. The panel's two controls work the network's close and click. While
// an advertisement shows, the back key works its close control and reaches
// no screen, and the game is suspended beneath it, as on a phone: a rewarded
// video that has earned its reward but is still on screen holds the game
// still until the player closes it.
//
// Sits on an object that stays active, the advertising manager's, with the
// panel below it, so that it lives and goes with the manager. The display
// must outlive it, and the game shows and closes advertisements on its main
// loop: while nothing shows, the panel sleeps until the display says
// something does.
class AdOverlayPanel final : public platform::Cover {
  public:
    explicit AdOverlayPanel(platform::ads::AdDisplay& display);
    ~AdOverlayPanel() override;

    // Set by the screen data; all of them lie inside `panel`.
    platform::Panel* panel = nullptr;
    // The tag of each kind of advertisement; the one of the kind showing is on.
    platform::TextLabel* interstitialTag = nullptr;
    platform::TextLabel* rewardedTag = nullptr;
    platform::TextLabel* headline = nullptr;
    platform::TextLabel* body = nullptr;
    // A rewarded video's way to its reward; hidden for an interstitial.
    platform::FillImage* progress = nullptr;
    platform::TextLabel* status = nullptr;
    // The close control shows the seconds until it is offered, then a cross.
    platform::TextLabel* countdown = nullptr;
    platform::Icon* cross = nullptr;
    platform::Button* close = nullptr;

    bool covering() const override;
    void start() override;
    void update() override;
    void lateUpdate() override;

    // The panel's controls: the close control and the advertisement itself.
    void pressClose();
    void pressAdvert();

  private:
    void show(const platform::ads::AdOverlay& shown);

    platform::ads::AdDisplay& display_;
    // The longest time left seen in this show: the length of the countdown.
    double countdownLength_ = 0;
    platform::ads::AdShowing lastShowing_ = platform::ads::AdShowing::Nothing;
    bool watching_ = false;
};

}  // namespace velora::shell
