#include "app/looks/fade_in.h"

#include "app/looks/motion.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace velora::app::looks {
namespace {

constexpr double kFadeSeconds = 0.22;

}  // namespace

FadeIn::FadeIn(platform::Color veil, double seconds) : veil_(veil), seconds_(seconds) {}

void FadeIn::start() {
    startedAt_ = engine().clock().preciseNow();
}

void FadeIn::lateUpdate() {
    const float along = progress(engine().clock().preciseNow() - startedAt_, seconds_);
    if (along >= 1) {
        engine().destroy(object());
        return;
    }
    platform::Color veil = veil_;
    // The veil's own alpha is scaled, not replaced: at half the time an eighth of it is left.
    veil.a *= 1 - easeOut(along);
    object().get<platform::Image>()->setColor(veil);
}

void fadeInScreen(platform::Engine& engine, platform::Color veil) {
    platform::Object& object = engine.create("gecis");
    object.rect = {0, 0, static_cast<float>(engine.canvas().width),
                   static_cast<float>(engine.canvas().height)};
    // A look and no more: a press in the fade's first moments goes to the
    // control the player sees through it.
    object.add<platform::Image>(veil, 0, platform::Shadow::None).letPressesThrough();
    object.add<FadeIn>(veil, kFadeSeconds);
}

}  // namespace velora::app::looks
