/*
 * Sets the button's dimming afresh on every late update, so it follows videoReady() both ways.
 */
#include "shell/video_offer_look.h"

#include "platform/ads/ad_display.h"
#include "platform/widgets.h"

namespace velora::shell {

VideoOfferLook::VideoOfferLook(const platform::ads::AdDisplay* display, platform::Button& button)
    : display_(display), button_(button) {}

void VideoOfferLook::lateUpdate() {
    // A null display gives false, hence never dimmed.
    button_.setDimmed(display_ != nullptr && !display_->videoReady());
}

}  // namespace velora::shell
