#pragma once

#include <algorithm>

#include "platform/canvas.h"
#include "platform/look.h"
#include "platform/object.h"

namespace velora::platform::web {

// The parts of the page a phone's notch, rounded corners or home bar may
// hide, in device pixels.
struct Insets {
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;
};

// The game's canvas laid on the page's canvas element: scaled to fit its
// device pixels within the safe insets, centred there, with the screen's
// backdrop where the proportions differ (by less than a canvas pixel when
// the canvas was chosen for the view).
struct CanvasLayout {
    // Device pixels per canvas pixel, and where the canvas's corner lies.
    float scale = 1;
    float left = 0;
    float top = 0;
    // CSS pixels per device pixel's inverse: the page's pixel ratio.
    float pixelRatio = 1;
    // The canvas's size in canvas pixels.
    float width = kCanvasWidth;
    float height = kCanvasHeight;

    static CanvasLayout fit(float deviceWidth, float deviceHeight, float pixelRatio,
                            Insets safe = {}, CanvasSize canvas = {}) {
        CanvasLayout layout;
        layout.width = static_cast<float>(canvas.width);
        layout.height = static_cast<float>(canvas.height);
        const float width = deviceWidth - safe.left - safe.right;
        const float height = deviceHeight - safe.top - safe.bottom;
        layout.scale = std::min(width / layout.width, height / layout.height);
        if (!(layout.scale > 0)) {
            // Insets that leave nothing are not believed, nor a page of no size.
            const bool inset =
                safe.top != 0 || safe.right != 0 || safe.bottom != 0 || safe.left != 0;
            if (inset) {
                return fit(deviceWidth, deviceHeight, pixelRatio, {}, canvas);
            }
            layout.scale = 1;
        }
        layout.left = safe.left + (width - layout.width * layout.scale) / 2;
        layout.top = safe.top + (height - layout.height * layout.scale) / 2;
        layout.pixelRatio = pixelRatio > 0 ? pixelRatio : 1;
        return layout;
    }

    // While a field is typed in, the canvas keeps the scale it had before
    // (a phone's keyboard takes the lower part of the view, and fitting in
    // what is left would shrink every target) and shows the field within
    // what is left, the rest of the canvas running off the view.
    static CanvasLayout fitAround(float deviceWidth, float deviceHeight, float pixelRatio,
                                  Insets safe, float keptScale, const Rect& field,
                                  CanvasSize canvas = {}) {
        CanvasLayout layout = fit(deviceWidth, deviceHeight, pixelRatio, safe, canvas);
        if (!(keptScale > layout.scale)) {
            return layout;
        }
        const float width = deviceWidth - safe.left - safe.right;
        if (!(width > 0)) {
            return layout;
        }
        layout.scale = std::min(keptScale, width / layout.width);
        layout.left = safe.left + (width - layout.width * layout.scale) / 2;
        const float height = layout.height * layout.scale;
        const float margin = 8 * layout.pixelRatio;
        float top = (deviceHeight - height) / 2;
        top =
            std::min(top, deviceHeight - safe.bottom - margin - (field.y + field.h) * layout.scale);
        top = std::max(top, safe.top + margin - field.y * layout.scale);
        // No bar where the canvas could be.
        layout.top = std::clamp(top, std::min(0.0f, deviceHeight - height), 0.0f);
        return layout;
    }

    Rect canvasRect() const { return {0, 0, width, height}; }
    Rect toDevice(const Rect& r) const {
        return {left + r.x * scale, top + r.y * scale, r.w * scale, r.h * scale};
    }
    float canvasX(float deviceX) const { return (deviceX - left) / scale; }
    // The least target a finger gets, in canvas pixels.
    float reach() const { return look::kLeastTarget * pixelRatio / scale; }
    float canvasY(float deviceY) const { return (deviceY - top) / scale; }

    friend bool operator==(const CanvasLayout&, const CanvasLayout&) = default;
};

}  // namespace velora::platform::web
