#pragma once

#include <memory>
#include <string>

#include "platform/component.h"

namespace velora::platform {
class Sound;
}

namespace velora::shell {

// The navigation controls' handler. Each navigating operation requests its
// screen first and plays the tap afterwards: the load happens after the
// handler returns, so the click starts while the old screen is still there
// and is heard across the change when "Tap" is persistent.
class butonlar final : public platform::Component {
  public:
    // The store link is a setting; only an https:// address is opened.
    explicit butonlar(std::string storeLink);

    // The sound of the object named "Tap", taken when the screen starts;
    // null when there is none, and then every operation skips the sound.
    platform::Sound* tap = nullptr;

    void start() override;

    void tapSound();
    void basla();
    void geri();
    void hakkinda();
    void oner();
    void playstore();
    // Shows a rewarded video if one is loaded, through the manager on
    // "ADManager"; no tap sound.
    void PrizeButton();
    void Yuksekskorlar();

  private:
    void navigate(int screen);

    std::string storeLink_;
    std::weak_ptr<const void> tapAlive_;
};

}  // namespace velora::shell
