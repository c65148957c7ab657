#include "platform/present/surround.h"

#include "platform/canvas.h"
#include "platform/look.h"
#include "platform/widgets.h"

namespace velora::platform::present {
Color surround(const Engine& engine, Color fallback) {
    Color seen = fallback;
    seen.a = 1;
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy() || !coversCanvas(object->rect, engine.canvas())) {
            continue;
        }
        if (const auto* image = object->get<Image>()) {
            seen = look::over(image->color(), seen);
        }
        if (const auto* panel = object->get<Panel>()) {
            seen = look::over(panel->background(), seen);
        }
    }
    return seen;
}

}  // namespace velora::platform::present
