#pragma once

#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/handle.h"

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
    // empty when there is none or it has gone, and then every operation
    // skips the sound.
    platform::Handle<platform::Sound> tap;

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
};

}  // namespace velora::shell
