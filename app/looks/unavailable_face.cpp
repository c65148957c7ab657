#include "app/looks/unavailable_face.h"

#include "platform/widgets.h"

namespace velora::app::looks {

UnavailableFace::UnavailableFace(platform::Button& button, platform::TextLabel& caption,
                                 Colours unavailable)
    : button_(button),
      caption_(caption),
      available_{button.face(), caption.color()},
      unavailable_(unavailable) {
    button.wakeOnChange(*this);
}

void UnavailableFace::lateUpdate() {
    sleep();
    const Colours& shown = button_.interactable() ? available_ : unavailable_;
    button_.setFace(shown.face);
    caption_.setColor(shown.ink);
}

}  // namespace velora::app::looks
