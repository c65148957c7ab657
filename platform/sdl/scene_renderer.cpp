#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/canvas.h"
#include "platform/frame_signature.h"
#include "platform/look.h"
#include "platform/present/hit_test.h"
#include "platform/present/surround.h"
#include "platform/sdl/field_caret.h"

namespace velora::platform::sdl {
namespace {

using namespace look;

SDL_FRect toFRect(const Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// The widget kinds drawObject() draws (a sound draws nothing).
bool drawnHere(const Widget& widget) {
    // typeid matches the exact class, so a type derived from one of these counts as unknown and
    // sends present() to direct drawing.
    const std::type_info& kind = typeid(widget);
    return kind == typeid(Image) || kind == typeid(Gradient) || kind == typeid(Panel) ||
           kind == typeid(Button) || kind == typeid(FillImage) || kind == typeid(TextInput) ||
           kind == typeid(Icon) || kind == typeid(TextLabel) || kind == typeid(ScrollView) ||
           kind == typeid(Sound);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts, const Theme& theme)
    : WidgetPainter(theme),
      renderer_(renderer),
      fonts_(fonts),
      texts_(renderer, fonts),
      shown_(renderer) {}

void SceneRenderer::draw(const Engine& engine, const PointerState& pointer, const FocusState& focus,
                         float scale) {
    recording_ = false;
    walk(engine, pointer, focus, scale);
}

void SceneRenderer::present(const Engine& engine, const PointerState& pointer,
                            const FocusState& focus, float scale) {
    recording_ = true;
    steps_.clear();
    unknownKinds_ = false;
    walk(engine, pointer, focus, scale);
    if (!unknownKinds_) {
        shown_.show(steps_, present::surround(engine, theme_.letterbox));
        return;
    }
    recording_ = false;
    const SDL_Color letterbox = toSdl(present::surround(engine, theme_.letterbox));
    SDL_SetRenderDrawColor(renderer_, letterbox.r, letterbox.g, letterbox.b, letterbox.a);
    SDL_RenderClear(renderer_);
    walk(engine, pointer, focus, scale);
    shown_.forget();
}

void SceneRenderer::walk(const Engine& engine, const PointerState& pointer, const FocusState& focus,
                         float scale) {
    scale_ = scale > 0 ? scale : 1;
    canvas_ = engine.canvas();
    clipped_ = false;
    backdrops_.clear();
    if (!recording_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    const Object* hovered = nullptr;
    const Object* pressed = nullptr;
    if (pointer.over) {
        const present::Hit hit = present::hitTest(engine, pointer.x, pointer.y);
        if (hit.kind == present::HitKind::Button) {
            if (!pointer.down) {
                hovered = hit.object;
            } else if (hit.object == pointer.held) {
                pressed = hit.object;
            }
        }
    }
    extents_.begin();
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        if (const Object* viewObject = scrollViewAbove(*object)) {
            drawScrolled(*object, *viewObject, *viewObject->get<ScrollView>(), hovered, pressed,
                         focus);
        } else {
            drawObject(*object, hovered, pressed, focus);
        }
    }
    extents_.end();
    texts_.sweep();
}

std::uint64_t SceneRenderer::signature(const Engine& engine, const PointerState& pointer,
                                       const FocusState& focus, float scale) const {
    FrameSignature sig;
    sig.add(scale);
    sig.add(engine.canvas().width);
    sig.add(engine.canvas().height);
    sig.add(pointer.over);
    sig.add(pointer.down);
    sig.add(pointer.held);
    if (pointer.over) {
        // Only what the pointer is over shows; where over it does not.
        const present::Hit hit = present::hitTest(engine, pointer.x, pointer.y);
        sig.add(hit.object);
    }
    sig.add(focus.field);
    sig.add(focus.caret);
    sig.add(focus.button);
    sig.addScene(engine, scale);
    return sig.value();
}

void SceneRenderer::drawScrolled(const Object& object, const Object& viewObject,
                                 const ScrollView& view, const Object* hovered,
                                 const Object* pressed, const FocusState& focus) {
    const Rect& clip = viewObject.rect;
    float bottom = object.rect.y + object.rect.h;
    present::LineWindow window;
    float windowTop = 0;
    bool windowed = false;
    if (const auto* label = object.get<TextLabel>(); label != nullptr && !label->text().empty()) {
        const TextStyle& style = label->style();
        if (present::windowable(style)) {
            const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * scale_)));
            const float lineHeight =
                static_cast<float>(fonts_.lineHeight(pixelSize, style.bold)) / scale_;
            const float shown =
                lineHeight > 0 ? (view.offset() + clip.y - object.rect.y) / lineHeight : 0;
            window =
                present::lineWindow(label->text(), shown > 0 ? static_cast<std::size_t>(shown) : 0);
            windowed = window.lineCount > present::kMostDrawnLines;
            windowTop = static_cast<float>(window.firstLine) * lineHeight;
            if (windowed) {
                bottom = std::max(
                    bottom, object.rect.y + static_cast<float>(window.lineCount) * lineHeight);
            }
        }
        if (!windowed) {
            const RenderedText& rendered =
                render(*label, {label->text(), object.rect, style, label->color()},
                       present::kSmallestPixelSize);
            bottom = std::max(bottom, object.rect.y + static_cast<float>(rendered.height) / scale_);
        }
    }
    extents_.reach(view, bottom - clip.y);

    const SDL_Rect pixels{static_cast<int>(std::floor(clip.x)),
                          static_cast<int>(std::floor(clip.y)), static_cast<int>(std::ceil(clip.w)),
                          static_cast<int>(std::ceil(clip.h))};
    setClip(pixels);
    drawObject(object, hovered, pressed, focus, -view.offset(), windowed ? &window : nullptr,
               windowTop);
    clearClip();
}

void SceneRenderer::drawObject(const Object& object, const Object* hovered, const Object* pressed,
                               const FocusState& focus, float dy, const present::LineWindow* window,
                               float windowTop) {
    owner_ = &object;
    if (recording_ && !unknownKinds_) {
        unknownKinds_ = std::any_of(
            object.components().begin(), object.components().end(), [](const auto& component) {
                const auto* widget = dynamic_cast<const Widget*>(component.get());
                return widget != nullptr && !drawnHere(*widget);
            });
    }
    const Rect rect = placed(object, pressed, dy);
    drawSurfaces(object, rect);
    if (const auto* button = object.get<Button>()) {
        drawButton(*button, rect, &object == hovered, &object == pressed);
        if (button == focus.button) {
            focusRing(rect, button->face());
        }
    }
    if (const auto* bar = object.get<FillImage>()) {
        drawBar(*bar, rect, scale_);
    }
    if (const auto* field = object.get<TextInput>()) {
        drawField(*field, rect, focus);
    }
    if (const auto* icon = object.get<Icon>()) {
        drawIcon(*icon, rect);
    }
    if (const auto* label = object.get<TextLabel>();
        label != nullptr && label->drawn() && !label->text().empty()) {
        TextRun run{label->text(), labelBox(object, rect), label->style(), label->color()};
        if (window != nullptr) {
            run.text = window->text;
            run.box.y += windowTop;
            run.firstLine = window->firstLine;
        }
        text(*label, run);
    }
}

void SceneRenderer::focusRing(const Rect& rect, Color face) {
    // Two bands round the button and its raised edge below it: the inner one
    // in whichever rim colour stands out more from the face, the outer one
    // from what lies around, so the ring shows on an orange face over a
    // dark screen as on a dark face.
    const Color around = backdrops_.under({rect.x - 2 * kFocusRing, rect.y + rect.h / 2, 1, 1});
    const auto standsOut = [this](Color next) {
        return contrastRatio(theme_.darkRim, next) >= contrastRatio(theme_.lightRim, next)
                   ? theme_.darkRim
                   : theme_.lightRim;
    };
    const float radius = std::min(kButtonRadius, rect.h / 2);
    const auto band = [&](float out, float width, Color color) {
        const float gap = out + width / 2;
        const Rect ring{rect.x - gap, rect.y - gap, rect.w + 2 * gap, rect.h + kDepth + 2 * gap};
        outline(ring, radius + gap, width, color);
    };
    band(0, kFocusRing - 1, standsOut(face));
    band(kFocusRing - 1, kFocusRing, standsOut(around));
}

void SceneRenderer::drawIcon(const Icon& icon, const Rect& rect) {
    switch (icon.shape()) {
        case IconShape::Cross:
            line({rect.x, rect.y}, {rect.x + rect.w, rect.y + rect.h}, icon.stroke(), icon.color());
            line({rect.x, rect.y + rect.h}, {rect.x + rect.w, rect.y}, icon.stroke(), icon.color());
            break;
        case IconShape::Line: {
            const float y = rect.y + rect.h / 2;
            line({rect.x, y}, {rect.x + rect.w, y}, icon.stroke(), icon.color());
            break;
        }
        case IconShape::Check: {
            // In a 100 by 100 box the stroke starts at (0, 58), turns at (38, 100) and ends at
            // (100, 0).
            const SDL_FPoint bend{rect.x + rect.w * 0.38f, rect.y + rect.h};
            line({rect.x, rect.y + rect.h * 0.58f}, bend, icon.stroke(), icon.color());
            line(bend, {rect.x + rect.w, rect.y}, icon.stroke(), icon.color());
            break;
        }
        case IconShape::Ring:
            outline(rect, icon.cornerRadius(), icon.stroke(), icon.color());
            break;
    }
}

void SceneRenderer::drawField(const TextInput& field, const Rect& rect, const FocusState& focus) {
    const bool focused = focus.field == &field;
    if (focused) {
        fill(inset(rect, -kFocusRing, -kFocusRing), theme_.focusRing, kFieldRadius + kFocusRing);
    }
    // A field the player cannot type in reads as text on a tinted card.
    const Color face =
        field.readOnly() ? mix(theme_.fieldFace, backdrops_.under(rect), 0.14f) : theme_.fieldFace;
    fill(rect, face, kFieldRadius);
    // A field whose text wraps shows it from its top, and one the player
    // cannot type in shows all of it, however small that makes it.
    const bool wraps = field.style().wrap;
    const Rect box = inset(rect, kFieldPadding, wraps ? kFieldPadding / 2 : 0);
    const bool empty = field.text().empty();
    const TextRun run{empty ? field.placeholder() : field.text(), box, field.style(),
                      empty ? theme_.placeholderInk : theme_.fieldInk};
    const int pixelSize = static_cast<int>(std::lround(run.style.size * scale_));
    const RenderedText& rendered = render(
        field, run,
        wraps && field.readOnly() ? present::kSmallestPixelSize
                                  : std::max(present::kSmallestPixelSize, pixelSize * 3 / 4));
    SDL_FRect where = place(rendered, box, run.style.align);
    const float lineHeight =
        static_cast<float>(fonts_.lineHeight(rendered.block.pixelSize, run.style.bold)) / scale_;
    float caretTop = rect.y + rect.h * 0.22f;
    float caretHeight = rect.h * 0.56f;
    if (wraps) {
        where.y = std::round(box.y * scale_) / scale_;
        caretTop = box.y;
        caretHeight = lineHeight;
    }

    float caretX = 0;
    if (focused) {
        if (empty) {
            caretX = run.style.align == Align::Left    ? box.x
                     : run.style.align == Align::Right ? box.x + box.w
                                                       : box.x + box.w / 2;
        } else if (wraps) {
            const CaretSpot spot = wrappedCaret(field.text(), focus.caret, toPixels(box.w, scale_),
                                                rendered.block.pixelSize, run.style.bold, fonts_);
            caretX = where.x + static_cast<float>(rendered.rim + spot.x) / scale_;
            caretTop = where.y + static_cast<float>(rendered.rim) / scale_ +
                       lineHeight * static_cast<float>(spot.line);
        } else {
            const std::size_t caret = std::min(focus.caret, field.text().size());
            const int before = fonts_.width(std::string_view(field.text()).substr(0, caret),
                                            rendered.block.pixelSize, run.style.bold);
            caretX = where.x + static_cast<float>(rendered.rim + before) / scale_;
        }
        // A text wider than the field scrolls so that the caret stays in view.
        const float overshoot = caretX - (box.x + box.w);
        if (overshoot > 0) {
            where.x -= overshoot;
            caretX -= overshoot;
        }
    } else if (!empty && where.w > box.w) {
        // Unfocused, the end of a long text shows, as it was last typed.
        where.x = box.x + box.w - where.w;
    }
    if (rendered.texture != nullptr) {
        const SDL_Rect clip{
            static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(rect.y)),
            static_cast<int>(std::ceil(box.w)), static_cast<int>(std::ceil(rect.h))};
        setClip(clip);
        copy(rendered, where);
        clearClip();
    }
    if (focused) {
        fill({caretX, caretTop, std::max(2.0f, 2.0f / scale_), caretHeight}, theme_.fieldInk, 0);
    }
}

void SceneRenderer::paintFill(const Rect& rect, Color color, float radius) {
    paint({.kind = DrawStep::Kind::Fill, .rect = toFRect(rect), .size = radius, .color = color});
}

void SceneRenderer::paintGradient(const Rect& rect, Color top, Color bottom, float radius) {
    paint({.kind = DrawStep::Kind::Gradient,
           .rect = toFRect(rect),
           .size = radius,
           .color = top,
           .bottom = bottom});
}

// A line's width travels in size, which holds the corner radius for the other shapes; outline()
// needs both and so fills width as well.
void SceneRenderer::line(SDL_FPoint from, SDL_FPoint to, float width, Color color) {
    paint({.kind = DrawStep::Kind::Line, .from = from, .to = to, .size = width, .color = color});
}

void SceneRenderer::outline(const Rect& rect, float radius, float width, Color color) {
    paint({.kind = DrawStep::Kind::Outline,
           .rect = toFRect(rect),
           .size = radius,
           .color = color,
           .width = width});
}

void SceneRenderer::copy(const RenderedText& rendered, const SDL_FRect& where) {
    paint({.kind = DrawStep::Kind::Copy,
           .rect = where,
           .texture = rendered.texture,
           .build = rendered.build});
}

// Replaces the current clip instead of narrowing it, so a caller that wants both must intersect
// them first. While recording, the renderer is left alone and paint() copies the clip into each
// step.
void SceneRenderer::setClip(const SDL_Rect& clip) {
    clipped_ = true;
    clip_ = clip;
    if (!recording_) {
        SDL_RenderSetClipRect(renderer_, &clip);
    }
}

void SceneRenderer::clearClip() {
    // clip_ keeps its old value; clipped_ alone tells whether it applies.
    clipped_ = false;
    if (!recording_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

// The shapes and texts above all end here. Drawn directly, a step relies on the clip already set
// on the renderer; recorded, it must carry its own clip and owner, as it is drawn after the walk
// has moved on.
void SceneRenderer::paint(DrawStep step) {
    if (!recording_) {
        drawStep(renderer_, step, 1 / scale_);
        return;
    }
    step.owner = owner_;
    step.clipped = clipped_;
    step.clip = clip_;
    steps_.push_back(step);
}

void SceneRenderer::text(const Widget& widget, const TextRun& run) {
    const RenderedText& rendered = render(widget, run, present::kSmallestPixelSize);
    if (rendered.texture == nullptr) {
        return;
    }
    SDL_FRect where = place(rendered, run.box, run.style.align);
    if (run.style.valign == VAlign::Top) {
        where.y = std::round(run.box.y * scale_) / scale_;
    }
    if (!run.style.clipSides) {
        copy(rendered, where);
        return;
    }
    // Within the clip already set (a scrolling list's), if any.
    const bool wasClipped = clipped_;
    const SDL_Rect before = clip_;
    SDL_Rect sides{static_cast<int>(std::floor(run.box.x)), wasClipped ? before.y : 0,
                   static_cast<int>(std::ceil(run.box.w)), wasClipped ? before.h : canvas_.height};
    if (wasClipped) {
        SDL_IntersectRect(&before, &sides, &sides);
    }
    setClip(sides);
    copy(rendered, where);
    if (wasClipped) {
        setClip(before);
    } else {
        clearClip();
    }
}

const RenderedText& SceneRenderer::render(const Widget& widget, const TextRun& run,
                                          int smallestPixelSize) {
    TextSpec look;
    look.boxWidth = toPixels(run.box.w, scale_);
    look.boxHeight =
        run.style.shrinkToFit ? toPixels(run.box.h, scale_) : present::kUnboundedHeight;
    look.pixelSize = std::max(1, static_cast<int>(std::lround(run.style.size * scale_)));
    look.smallestPixelSize = run.style.shrinkToFit ? smallestPixelSize : look.pixelSize;
    look.wrap = run.style.wrap;
    look.bold = run.style.bold;
    look.align = run.style.align;
    look.color = run.color;
    look.outline = backdrops_.rimFor(run.color, run.box, theme_);
    look.firstLine = run.firstLine;
    return texts_.get(widget, run.text, look);
}

SDL_FRect SceneRenderer::place(const RenderedText& rendered, const Rect& box, Align align) const {
    const float w = static_cast<float>(rendered.width) / scale_;
    const float h = static_cast<float>(rendered.height) / scale_;
    const float rim = static_cast<float>(rendered.rim) / scale_;
    float x = box.x + (box.w - w) / 2;
    if (align == Align::Left) {
        // The texture has a rim around the letters. Moving it out by that much lines up the
        // letters themselves with the box edge: right-aligned in a box ending at 100, a width of
        // 44 with a rim of 2 starts at 58.
        x = box.x - rim;
    } else if (align == Align::Right) {
        x = box.x + box.w - w + rim;
    }
    const float y = box.y + (box.h - h) / 2;
    // Snapped to whole output pixels so that the texture is copied without blurring: at scale 1.5,
    // x 10.5 is pixel 15.75, which becomes 16, or about 10.67 units.
    return {std::round(x * scale_) / scale_, std::round(y * scale_) / scale_, w, h};
}

}  // namespace velora::platform::sdl
