#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/look.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/field_caret.h"
#include "platform/sdl/hit_test.h"

namespace velora::platform::sdl {
namespace {

using namespace look;

SDL_FRect toFRect(const Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

Rect shifted(Rect r, float dy) {
    r.y += dy;
    return r;
}

Rect inset(Rect r, float dx, float dy) {
    return {r.x + dx, r.y + dy, std::max(0.0f, r.w - 2 * dx), std::max(0.0f, r.h - 2 * dy)};
}

bool within(const Object& object, const Object* ancestor) {
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

bool coversCanvas(const Rect& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= kCanvasWidth && r.y + r.h >= kCanvasHeight;
}

int toPixels(float logical, float scale) {
    return std::max(0, static_cast<int>(std::floor(logical * scale)));
}

// The scroll view an object is drawn inside of, if any.
const Object* scrollViewAbove(const Object& object) {
    for (const Object* o = object.parent(); o != nullptr; o = o->parent()) {
        if (o->get<ScrollView>() != nullptr) {
            return o;
        }
    }
    return nullptr;
}

// Tall enough for any list; a label that keeps its size grows to its text.
constexpr int kUnboundedHeight = 1 << 20;

// The widget kinds drawObject() draws (a sound draws nothing).
bool drawnHere(const Widget& widget) {
    const std::type_info& kind = typeid(widget);
    return kind == typeid(Image) || kind == typeid(Gradient) || kind == typeid(Panel) ||
           kind == typeid(Button) || kind == typeid(FillImage) || kind == typeid(TextInput) ||
           kind == typeid(Icon) || kind == typeid(TextLabel) || kind == typeid(ScrollView) ||
           kind == typeid(Sound);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts, const Theme& theme)
    : renderer_(renderer),
      fonts_(fonts),
      theme_(theme),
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
        shown_.show(steps_, theme_.letterbox);
        return;
    }
    recording_ = false;
    const SDL_Color letterbox = toSdl(theme_.letterbox);
    SDL_SetRenderDrawColor(renderer_, letterbox.r, letterbox.g, letterbox.b, letterbox.a);
    SDL_RenderClear(renderer_);
    walk(engine, pointer, focus, scale);
    shown_.forget();
}

void SceneRenderer::walk(const Engine& engine, const PointerState& pointer, const FocusState& focus,
                         float scale) {
    scale_ = scale > 0 ? scale : 1;
    clipped_ = false;
    backdrops_.clear();
    backdrops_.push_back({{-1e6f, -1e6f, 2e6f, 2e6f}, kBlack});
    if (!recording_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    const Object* hovered = nullptr;
    const Object* pressed = nullptr;
    if (pointer.over) {
        const Hit hit = hitTest(engine, pointer.x, pointer.y);
        if (hit.kind == HitKind::Button) {
            if (!pointer.down) {
                hovered = hit.object;
            } else if (hit.object == pointer.held) {
                pressed = hit.object;
            }
        }
    }
    extents_.clear();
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
    drawnExtents_.swap(extents_);
    texts_.sweep();
}

namespace {

// FNV-1a over the values that decide a frame's look.
class Signature {
  public:
    template <typename T>
    void add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ULL;
        }
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ULL;
};

}  // namespace

std::uint64_t SceneRenderer::signature(const Engine& engine, const PointerState& pointer,
                                       const FocusState& focus, float scale) const {
    Signature sig;
    sig.add(scale);
    sig.add(pointer.over);
    sig.add(pointer.down);
    sig.add(pointer.held);
    if (pointer.over) {
        // Only what the pointer is over shows; where over it does not.
        const Hit hit = hitTest(engine, pointer.x, pointer.y);
        sig.add(hit.object);
    }
    sig.add(focus.field);
    sig.add(focus.caret);
    sig.add(focus.button);
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        sig.add(object);
        sig.add(object->rect);
        for (const auto& component : object->components()) {
            const auto* widget = dynamic_cast<const Widget*>(component.get());
            if (widget == nullptr) {
                continue;
            }
            // A bar's fill moves a little every frame of a question: it
            // counts only once it reaches another output pixel.
            if (const auto* bar = dynamic_cast<const FillImage*>(widget)) {
                sig.add(std::lround(bar->fill() * object->rect.w * scale));
            } else {
                sig.add(widget->revision());
            }
        }
    }
    return sig.value();
}

float SceneRenderer::contentHeight(const ScrollView* view) const {
    for (const Extent& extent : drawnExtents_) {
        if (extent.view.get() == view) {
            return extent.height;
        }
    }
    return 0;
}

void SceneRenderer::drawScrolled(const Object& object, const Object& viewObject,
                                 const ScrollView& view, const Object* hovered,
                                 const Object* pressed, const FocusState& focus) {
    const Rect& clip = viewObject.rect;
    float bottom = object.rect.y + object.rect.h;
    if (const auto* label = object.get<TextLabel>(); label != nullptr && !label->text().empty()) {
        const RenderedText& rendered =
            render(*label, {label->text(), object.rect, label->style(), label->color()},
                   kSmallestPixelSize);
        bottom = std::max(bottom, object.rect.y + static_cast<float>(rendered.height) / scale_);
    }
    auto extent = std::find_if(extents_.begin(), extents_.end(),
                               [&view](const Extent& e) { return e.view.get() == &view; });
    if (extent == extents_.end()) {
        extents_.push_back({&view, 0});
        extent = extents_.end() - 1;
    }
    extent->height = std::max(extent->height, bottom - clip.y);

    const SDL_Rect pixels{static_cast<int>(std::floor(clip.x)),
                          static_cast<int>(std::floor(clip.y)), static_cast<int>(std::ceil(clip.w)),
                          static_cast<int>(std::ceil(clip.h))};
    setClip(pixels);
    drawObject(object, hovered, pressed, focus, -view.offset());
    clearClip();
}

void SceneRenderer::drawObject(const Object& object, const Object* hovered, const Object* pressed,
                               const FocusState& focus, float dy) {
    owner_ = &object;
    if (recording_ && !unknownKinds_) {
        unknownKinds_ = std::any_of(
            object.components().begin(), object.components().end(), [](const auto& component) {
                const auto* widget = dynamic_cast<const Widget*>(component.get());
                return widget != nullptr && !drawnHere(*widget);
            });
    }
    const Rect rect = shifted(
        object.rect, dy + (pressed != nullptr && within(object, pressed) ? kPressDepth : 0));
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
        const float radius = coversCanvas(rect) ? 0 : kPanelRadius;
        if (radius > 0 && panel->background().a > 0) {
            dropShadow(rect, panel->background(), radius);
        }
        fill(rect, panel->background(), radius);
    }
    const auto* button = object.get<Button>();
    if (button != nullptr) {
        drawButton(*button, rect, &object == hovered, &object == pressed);
        if (button == focus.button) {
            focusRing(rect);
        }
    }
    if (const auto* bar = object.get<FillImage>()) {
        fill(rect, bar->track(), rect.h / 2);
        if (bar->fill() > 0) {
            fill({rect.x, rect.y, rect.w * bar->fill(), rect.h}, bar->color(), rect.h / 2);
        }
    }
    const auto* field = object.get<TextInput>();
    if (field != nullptr) {
        drawField(*field, rect, focus);
    }
    if (const auto* icon = object.get<Icon>()) {
        drawIcon(*icon, rect);
    }
    if (const auto* label = object.get<TextLabel>();
        label != nullptr && label->drawn() && !label->text().empty()) {
        const bool caption = button != nullptr || field != nullptr;
        const Rect box = caption ? inset(rect, kCaptionInset, kCaptionInset / 2) : rect;
        text(*label, {label->text(), box, label->style(), label->color()});
    }
}

void SceneRenderer::drawButton(const Button& button, const Rect& rect, bool hovered, bool pressed) {
    const float radius = std::min(kButtonRadius, rect.h / 2);
    Color face = button.face();
    if (!button.interactable() || button.dimmed()) {
        // Flat and dimmed: one that takes no press stays light enough for
        // the answer colours on it; one that looks unavailable fades further.
        face = mix(face, backdropAt(rect.x + rect.w / 2, rect.y + rect.h / 2),
                   button.interactable() ? 0.45f : 0.2f);
        face.a = button.face().a;
        fill(rect, face, radius);
        return;
    }
    if (hovered) {
        face = mix(face, kWhite, 0.14f);
    } else if (pressed) {
        face = mix(face, kBlack, 0.12f);
    }
    face.a = button.face().a;
    Color edge = mix(button.face(), kBlack, 0.42f);
    edge.a = button.face().a;
    fill(shifted(rect, pressed ? kDepth - kPressDepth : kDepth), edge, radius);
    fill(rect, face, radius);
}

void SceneRenderer::focusRing(const Rect& rect) {
    // Clear of the button's raised edge below it.
    const float gap = kFocusRing + 1;
    const Rect ring{rect.x - gap, rect.y - gap, rect.w + 2 * gap, rect.h + kDepth + 2 * gap};
    outline(ring, std::min(kButtonRadius, rect.h / 2) + gap, kFocusRing, theme_.focusRing);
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
        field.readOnly()
            ? mix(theme_.fieldFace, backdropAt(rect.x + rect.w / 2, rect.y + rect.h / 2), 0.14f)
            : theme_.fieldFace;
    fill(rect, face, kFieldRadius);
    // A field whose text wraps shows it from its top, and one the player
    // cannot type in shows all of it, however small that makes it.
    const bool wraps = field.style().wrap;
    const Rect box = inset(rect, kFieldPadding, wraps ? kFieldPadding / 2 : 0);
    const bool empty = field.text().empty();
    const TextRun run{empty ? field.placeholder() : field.text(), box, field.style(),
                      empty ? theme_.placeholderInk : theme_.fieldInk};
    const int pixelSize = static_cast<int>(std::lround(run.style.size * scale_));
    const RenderedText& rendered =
        render(field, run,
               wraps && field.readOnly() ? kSmallestPixelSize
                                         : std::max(kSmallestPixelSize, pixelSize * 3 / 4));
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

void SceneRenderer::dropShadow(const Rect& rect, Color face, float radius) {
    Rect shadow = shifted(rect, kDepth);
    if (face.a >= 1) {
        // An opaque face hides all of its shadow but the rim below it.
        const float hidden = std::max(0.0f, rect.h - 2 * radius);
        shadow.y += hidden;
        shadow.h -= hidden;
    }
    fill(shadow, kDropShadow, radius);
}

void SceneRenderer::fill(const Rect& rect, Color color, float radius) {
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) {
        return;
    }
    const Color seen = over(color, backdropAt(rect.x + rect.w / 2, rect.y + rect.h / 2));
    backdrops_.push_back({rect, seen});
    paint({.kind = DrawStep::Kind::Fill, .rect = toFRect(rect), .size = radius, .color = color});
}

void SceneRenderer::gradient(const Rect& rect, Color top, Color bottom, float radius) {
    const Color under = backdropAt(rect.x + rect.w / 2, rect.y + rect.h / 2);
    paint({.kind = DrawStep::Kind::Gradient,
           .rect = toFRect(rect),
           .size = radius,
           .color = top,
           .bottom = bottom});
    backdrops_.push_back({rect, over(mix(top, bottom, 0.5f), under)});
}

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

void SceneRenderer::setClip(const SDL_Rect& clip) {
    clipped_ = true;
    clip_ = clip;
    if (!recording_) {
        SDL_RenderSetClipRect(renderer_, &clip);
    }
}

void SceneRenderer::clearClip() {
    clipped_ = false;
    if (!recording_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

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
    const RenderedText& rendered = render(widget, run, kSmallestPixelSize);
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
                   static_cast<int>(std::ceil(run.box.w)), wasClipped ? before.h : kCanvasHeight};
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
    look.boxHeight = run.style.shrinkToFit ? toPixels(run.box.h, scale_) : kUnboundedHeight;
    look.pixelSize = std::max(1, static_cast<int>(std::lround(run.style.size * scale_)));
    look.smallestPixelSize = run.style.shrinkToFit ? smallestPixelSize : look.pixelSize;
    look.wrap = run.style.wrap;
    look.bold = run.style.bold;
    look.align = run.style.align;
    look.color = run.color;
    look.outline = rimFor(run.color, run.box);
    return texts_.get(widget, run.text, look);
}

SDL_FRect SceneRenderer::place(const RenderedText& rendered, const Rect& box, Align align) const {
    const float w = static_cast<float>(rendered.width) / scale_;
    const float h = static_cast<float>(rendered.height) / scale_;
    const float rim = static_cast<float>(rendered.rim) / scale_;
    float x = box.x + (box.w - w) / 2;
    if (align == Align::Left) {
        x = box.x - rim;
    } else if (align == Align::Right) {
        x = box.x + box.w - w + rim;
    }
    const float y = box.y + (box.h - h) / 2;
    return {std::round(x * scale_) / scale_, std::round(y * scale_) / scale_, w, h};
}

Color SceneRenderer::backdropAt(float x, float y) const {
    for (auto it = backdrops_.rbegin(); it != backdrops_.rend(); ++it) {
        if (it->rect.contains(x, y)) {
            return it->color;
        }
    }
    return kBlack;
}

std::optional<Color> SceneRenderer::rimFor(Color ink, const Rect& box) const {
    const Color under = backdropAt(box.x + box.w / 2, box.y + box.h / 2);
    const Color seen = over(ink, under);
    if (contrastRatio(seen, under) >= kLeastContrast) {
        return std::nullopt;
    }
    return contrastRatio(seen, theme_.darkRim) >= contrastRatio(seen, theme_.lightRim)
               ? theme_.darkRim
               : theme_.lightRim;
}

}  // namespace velora::platform::sdl
