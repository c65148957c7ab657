#include "platform/widget_painter.h"

#include <cmath>

#include <algorithm>

#include "platform/canvas.h"
#include "platform/look.h"

namespace velora::platform {
namespace {

using namespace look;

bool within(const Object& object, const Object* ancestor) {
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Starts at the parent, so a scroll view is not inside itself; with nested ones the nearest is
// returned.
const Object* scrollViewAbove(const Object& object) {
    for (const Object* o = object.parent(); o != nullptr; o = o->parent()) {
        if (o->get<ScrollView>() != nullptr) {
            return o;
        }
    }
    return nullptr;
}

void WidgetPainter::fill(const Rect& rect, Color color, float radius) {
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) {
        return;
    }
    backdrops_.draw(rect, color);
    paintFill(rect, color, radius);
}

void WidgetPainter::gradient(const Rect& rect, Color top, Color bottom, float radius) {
    paintGradient(rect, top, bottom, radius);
    // A backdrop is recorded as one colour, so the shading is stood for by the blend halfway
    // between its ends.
    backdrops_.draw(rect, mix(top, bottom, 0.5f));
}

Rect WidgetPainter::placed(const Object& object, const Object* pressed, float dy) {
    return shifted(object.rect,
                   dy + (pressed != nullptr && within(object, pressed) ? kPressDepth : 0));
}

void WidgetPainter::drawSurfaces(const Object& object, const Rect& rect) {
    if (const auto* image = object.get<Image>()) {
        if (image->shadow() == Shadow::Cast && image->cornerRadius() > 0 && image->color().a >= 1) {
            dropShadow(rect, image->color(), image->cornerRadius());
        }
        fill(rect, image->color(), image->cornerRadius());
    }
    if (const auto* shade = object.get<Gradient>()) {
        gradient(rect, shade->top(), shade->bottom(), shade->cornerRadius());
    }
    if (const auto* panel = object.get<Panel>()) {
        const float radius = coversCanvas(rect, canvas_) ? 0 : kPanelRadius;
        if (radius > 0 && panel->background().a > 0) {
            dropShadow(rect, panel->background(), radius);
        }
        fill(rect, panel->background(), radius);
    }
}

void WidgetPainter::drawButton(const Button& button, const Rect& rect, bool hovered, bool pressed) {
    // Half the height is the most a corner can round: a button 20 high gets a radius of 10 at
    // most.
    const float radius = std::min(kButtonRadius, rect.h / 2);
    Color face = button.face();
    if (!button.interactable() || button.dimmed()) {
        // Flat and dimmed: one that takes no press stays light enough for
        // the answer colours on it; one that looks unavailable fades further.
        face = mix(face, backdrops_.under(rect), button.interactable() ? 0.45f : 0.2f);
        face.a = button.face().a;
        fill(rect, face, radius);
        return;
    }
    // Hover wins over pressed, so a button held under a hovering pointer lightens; the press then
    // shows only in its depth.
    if (hovered) {
        face = mix(face, kWhite, 0.14f);
    } else if (pressed) {
        face = mix(face, kBlack, 0.12f);
    }
    face.a = button.face().a;
    Color edge = mix(button.face(), kBlack, 0.42f);
    edge.a = button.face().a;
    // placed() has already sunk a pressed button by kPressDepth, so the edge drops by that much
    // less: its lower rim stays kDepth below the resting place while the face moves down onto it.
    fill(shifted(rect, pressed ? kDepth - kPressDepth : kDepth), edge, radius);
    fill(rect, face, radius);
}

void WidgetPainter::drawBar(const FillImage& bar, const Rect& rect, float scale) {
    fill(rect, bar.track(), rect.h / 2);
    const float pixels = static_cast<float>(std::lround(bar.fill() * rect.w * scale));
    if (bar.fill() > 0 && pixels > 0 && scale > 0) {
        fill({rect.x, rect.y, pixels / scale, rect.h}, bar.color(), rect.h / 2);
    }
}

Rect WidgetPainter::labelBox(const Object& object, const Rect& rect) {
    const bool caption = object.get<Button>() != nullptr || object.get<TextInput>() != nullptr;
    return caption ? inset(rect, kCaptionInset, kCaptionInset / 2) : rect;
}

void WidgetPainter::dropShadow(const Rect& rect, Color face, float radius) {
    Rect shadow = shifted(rect, kDepth);
    if (face.a >= 1) {
        // An opaque face hides all of its shadow but the rim below it.
        const float hidden = std::max(0.0f, rect.h - 2 * radius);
        // For a face at y 100, 60 high with radius 10, 40 is hidden: the shadow starts 40 lower
        // and keeps 20, just its two rounded ends. A face no higher than two radii hides nothing
        // and keeps the full shadow.
        shadow.y += hidden;
        shadow.h -= hidden;
    }
    fill(shadow, kDropShadow, radius);
}

}  // namespace velora::platform
