#include "platform/frame_signature.h"

#include <cmath>

#include "platform/widgets.h"

namespace velora::platform {

void FrameSignature::addScene(const Engine& engine, float scale) {
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        add(object);
        add(object->rect);
        for (const auto& component : object->components()) {
            const auto* widget = dynamic_cast<const Widget*>(component.get());
            if (widget == nullptr) {
                continue;
            }
            // A bar's fill moves a little every frame of a question: it
            // counts only once it reaches another output pixel.
            if (const auto* bar = dynamic_cast<const FillImage*>(widget)) {
                add(std::lround(bar->fill() * object->rect.w * scale));
            } else {
                add(widget->revision());
            }
        }
    }
}

}  // namespace velora::platform
