#include "platform/web/canvas_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/look.h"
#include "platform/sdl/hit_test.h"
#include "platform/web/browser_calls.h"

namespace velora::platform::web {
namespace {

using namespace look;

// Sizes of text in the browser's fonts, in device pixels.
class CanvasMeasure final : public sdl::TextMeasure {
  public:
    int width(std::string_view utf8, int pixelSize, bool bold) override {
        return static_cast<int>(
            std::ceil(vw_measure(utf8.data(), utf8.size(), pixelSize, bold ? 1 : 0)));
    }
    int lineHeight(int pixelSize, bool bold) override {
        return static_cast<int>(std::ceil(vw_line_height(pixelSize, bold ? 1 : 0)));
    }
};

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
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= CanvasLayout::kWidth &&
           r.y + r.h >= CanvasLayout::kHeight;
}

const Object* scrollViewAbove(const Object& object) {
    for (const Object* o = object.parent(); o != nullptr; o = o->parent()) {
        if (o->get<ScrollView>() != nullptr) {
            return o;
        }
    }
    return nullptr;
}

int toPixels(float logical, float scale) {
    return std::max(0, static_cast<int>(std::floor(logical * scale)));
}

constexpr int kUnboundedHeight = 1 << 20;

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

void CanvasRenderer::draw(const Engine& engine, const CanvasLayout& layout,
                          const PointerLook& pointer,
                          const std::unordered_set<const TextInput*>& fieldsShown) {
    layout_ = layout;
    backdrops_.clear();
    backdrops_.push_back({{-1e6f, -1e6f, 2e6f, 2e6f}, kBlack});
    for (auto& [widget, entry] : fitted_) {
        entry.used = false;
    }
    const Object* pressed = nullptr;
    if (pointer.down && pointer.held != nullptr) {
        const sdl::Hit hit = sdl::hitTest(engine, pointer.x, pointer.y);
        if (hit.kind == sdl::HitKind::Button && hit.object == pointer.held) {
            pressed = hit.object;
        }
    }
    vw_clear(theme_.letterbox.r, theme_.letterbox.g, theme_.letterbox.b, 1);
    const Rect page = layout_.toDevice({0, 0, CanvasLayout::kWidth, CanvasLayout::kHeight});
    vw_clip(page.x, page.y, page.w, page.h);
    extents_.clear();
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        const Object* viewObject = scrollViewAbove(*object);
        if (viewObject == nullptr) {
            drawObject(*object, pressed, fieldsShown, 0);
            continue;
        }
        const auto& view = *viewObject->get<ScrollView>();
        const Rect& clip = viewObject->rect;
        float bottom = object->rect.y + object->rect.h;
        if (const auto* label = object->get<TextLabel>();
            label != nullptr && !label->text().empty()) {
            const sdl::TextBlock& block =
                fit(*label, {label->text(), object->rect, label->style(), label->color()},
                    sdl::kSmallestPixelSize);
            bottom =
                std::max(bottom, object->rect.y + static_cast<float>(block.height) / layout_.scale);
        }
        auto extent = std::find_if(extents_.begin(), extents_.end(),
                                   [&view](const Extent& e) { return e.view.get() == &view; });
        if (extent == extents_.end()) {
            extents_.push_back({&view, 0});
            extent = extents_.end() - 1;
        }
        extent->height = std::max(extent->height, bottom - clip.y);
        const Rect device = layout_.toDevice(clip);
        vw_clip(device.x, device.y, device.w, device.h);
        drawObject(*object, pressed, fieldsShown, -view.offset());
        vw_unclip();
    }
    vw_unclip();
    drawnExtents_.swap(extents_);
    std::erase_if(fitted_, [](const auto& item) { return !item.second.used; });
}

std::uint64_t CanvasRenderer::signature(const Engine& engine, const CanvasLayout& layout,
                                        const PointerLook& pointer) const {
    Signature sig;
    sig.add(layout.scale);
    sig.add(layout.left);
    sig.add(layout.top);
    sig.add(pointer.down);
    sig.add(pointer.held);
    if (pointer.down) {
        sig.add(sdl::hitTest(engine, pointer.x, pointer.y).object);
    }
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
            // counts only once it reaches another device pixel.
            if (const auto* bar = dynamic_cast<const FillImage*>(widget)) {
                sig.add(std::lround(bar->fill() * object->rect.w * layout.scale));
            } else {
                sig.add(widget->revision());
            }
        }
    }
    return sig.value();
}

float CanvasRenderer::contentHeight(const ScrollView* view) const {
    for (const Extent& extent : drawnExtents_) {
        if (extent.view.get() == view) {
            return extent.height;
        }
    }
    return 0;
}

void CanvasRenderer::drawObject(const Object& object, const Object* pressed,
                                const std::unordered_set<const TextInput*>& fieldsShown, float dy) {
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
        drawButton(*button, rect, &object == pressed);
    }
    if (const auto* bar = object.get<FillImage>()) {
        fill(rect, bar->track(), rect.h / 2);
        if (bar->fill() > 0) {
            fill({rect.x, rect.y, rect.w * bar->fill(), rect.h}, bar->color(), rect.h / 2);
        }
    }
    const auto* field = object.get<TextInput>();
    if (field != nullptr) {
        drawField(*field, rect, fieldsShown.contains(field));
    }
    if (const auto* icon = object.get<Icon>()) {
        const Rect r = layout_.toDevice(rect);
        const Color c = icon->color();
        const float width = icon->stroke() * layout_.scale;
        switch (icon->shape()) {
            case IconShape::Cross:
                vw_line(r.x, r.y, r.x + r.w, r.y + r.h, width, c.r, c.g, c.b, c.a);
                vw_line(r.x, r.y + r.h, r.x + r.w, r.y, width, c.r, c.g, c.b, c.a);
                break;
            case IconShape::Line:
                vw_line(r.x, r.y + r.h / 2, r.x + r.w, r.y + r.h / 2, width, c.r, c.g, c.b, c.a);
                break;
            case IconShape::Check: {
                const float bendX = r.x + r.w * 0.38f;
                const float bendY = r.y + r.h;
                vw_line(r.x, r.y + r.h * 0.58f, bendX, bendY, width, c.r, c.g, c.b, c.a);
                vw_line(bendX, bendY, r.x + r.w, r.y, width, c.r, c.g, c.b, c.a);
                break;
            }
            case IconShape::Ring:
                vw_ring(r.x, r.y, r.w, r.h, icon->cornerRadius() * layout_.scale, width, c.r, c.g,
                        c.b, c.a);
                break;
        }
    }
    if (const auto* label = object.get<TextLabel>();
        label != nullptr && label->drawn() && !label->text().empty()) {
        const bool caption = button != nullptr || field != nullptr;
        const Rect box = caption ? inset(rect, kCaptionInset, kCaptionInset / 2) : rect;
        text(*label, {label->text(), box, label->style(), label->color()}, sdl::kSmallestPixelSize);
    }
}

void CanvasRenderer::drawButton(const Button& button, const Rect& rect, bool pressed) {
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
    if (pressed) {
        face = mix(face, kBlack, 0.12f);
    }
    face.a = button.face().a;
    Color edge = mix(button.face(), kBlack, 0.42f);
    edge.a = button.face().a;
    fill(shifted(rect, pressed ? kDepth - kPressDepth : kDepth), edge, radius);
    fill(rect, face, radius);
}

void CanvasRenderer::drawField(const TextInput& field, const Rect& rect, bool inputShown) {
    const float radius = std::min(kFieldRadius, rect.h / 2);
    fill(rect,
         field.readOnly() ? mix(theme_.fieldFace, theme_.placeholderInk, 0.25f) : theme_.fieldFace,
         radius);
    if (inputShown) {
        return;
    }
    // A field whose text wraps shows it from its top, and one the player
    // cannot type in shows all of it, however small that makes it.
    const bool wraps = field.style().wrap;
    const bool empty = field.text().empty();
    TextRun run{empty ? std::string_view(field.placeholder()) : field.text(),
                inset(rect, kFieldPadding, wraps ? kFieldPadding / 2 : 0), field.style(),
                empty ? theme_.placeholderInk : theme_.fieldInk};
    if (wraps) {
        run.style.valign = VAlign::Top;
    }
    if (!run.text.empty()) {
        const Rect clip = layout_.toDevice(rect);
        vw_clip(clip.x, clip.y, clip.w, clip.h);
        const int pixelSize = static_cast<int>(std::lround(run.style.size * layout_.scale));
        text(field, run,
             wraps && field.readOnly() ? sdl::kSmallestPixelSize
                                       : std::max(sdl::kSmallestPixelSize, pixelSize * 3 / 4));
        vw_unclip();
    }
}

void CanvasRenderer::dropShadow(const Rect& rect, Color face, float radius) {
    Rect shadow = shifted(rect, kDepth);
    if (face.a >= 1) {
        // An opaque face hides all of its shadow but the rim below it.
        const float hidden = std::max(0.0f, rect.h - 2 * radius);
        shadow.y += hidden;
        shadow.h -= hidden;
    }
    fill(shadow, kDropShadow, radius);
}

void CanvasRenderer::fill(const Rect& rect, Color color, float radius) {
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) {
        return;
    }
    backdrops_.push_back({rect, over(color, backdropAt(rect.x + rect.w / 2, rect.y + rect.h / 2))});
    const Rect r = layout_.toDevice(rect);
    vw_rect(r.x, r.y, r.w, r.h, radius * layout_.scale, color.r, color.g, color.b, color.a);
}

void CanvasRenderer::gradient(const Rect& rect, Color top, Color bottom, float radius) {
    const Color under = backdropAt(rect.x + rect.w / 2, rect.y + rect.h / 2);
    const Rect r = layout_.toDevice(rect);
    vw_gradient(r.x, r.y, r.w, r.h, radius * layout_.scale, top.r, top.g, top.b, top.a, bottom.r,
                bottom.g, bottom.b, bottom.a);
    backdrops_.push_back({rect, over(mix(top, bottom, 0.5f), under)});
}

const sdl::TextBlock& CanvasRenderer::fit(const Widget& widget, const TextRun& run,
                                          int smallestPixelSize) {
    const int boxWidth = toPixels(run.box.w, layout_.scale);
    const int boxHeight =
        run.style.shrinkToFit ? toPixels(run.box.h, layout_.scale) : kUnboundedHeight;
    const int pixelSize =
        std::max(1, static_cast<int>(std::lround(run.style.size * layout_.scale)));
    const int smallest = run.style.shrinkToFit ? smallestPixelSize : pixelSize;
    Fitted& entry = fitted_[&widget];
    entry.used = true;
    if (entry.widget.get() != &widget || entry.revision != widget.revision() ||
        entry.boxWidth != boxWidth || entry.boxHeight != boxHeight ||
        entry.pixelSize != pixelSize || entry.smallest != smallest) {
        CanvasMeasure measure;
        ++layouts_;
        entry = {&widget,
                 widget.revision(),
                 boxWidth,
                 boxHeight,
                 pixelSize,
                 smallest,
                 sdl::fitText(sdl::drawablePart(run.text), boxWidth, boxHeight, pixelSize,
                              {.bold = run.style.bold,
                               .wrap = run.style.wrap,
                               .balance = run.style.align == Align::Center,
                               .smallestPixelSize = smallest},
                              measure),
                 true};
    }
    return entry.block;
}

void CanvasRenderer::text(const Widget& widget, const TextRun& run, int smallestPixelSize) {
    const sdl::TextBlock& block = fit(widget, run, smallestPixelSize);
    if (block.lines.empty() || block.height <= 0) {
        return;
    }
    const std::optional<Color> rim = rimFor(run.color, run.box);
    const float rimWidth = rim ? static_cast<float>(std::max(1, (block.pixelSize + 6) / 12)) : 0;
    const Rect box = layout_.toDevice(run.box);
    // A column's text is cut at its sides (within a list's clip, if any).
    if (run.style.clipSides) {
        vw_clip(box.x, -1e6f, box.w, 2e6f);
    }
    const float lineHeight = static_cast<float>(block.height) /
                             static_cast<float>(std::max<std::size_t>(1, block.lines.size()));
    float y = run.style.valign == VAlign::Top
                  ? box.y
                  : box.y + (box.h - static_cast<float>(block.height)) / 2;
    CanvasMeasure measure;
    const Color ink = run.color;
    const Color edge = rim.value_or(ink);
    for (const std::string& line : block.lines) {
        if (!line.empty()) {
            const auto width =
                static_cast<float>(measure.width(line, block.pixelSize, run.style.bold));
            float x = box.x + (box.w - width) / 2;
            if (run.style.align == Align::Left) {
                x = box.x;
            } else if (run.style.align == Align::Right) {
                x = box.x + box.w - width;
            }
            vw_text(line.data(), line.size(), std::round(x), std::round(y), block.pixelSize,
                    run.style.bold ? 1 : 0, ink.r, ink.g, ink.b, ink.a, rimWidth, edge.r, edge.g,
                    edge.b);
        }
        y += lineHeight;
    }
    if (run.style.clipSides) {
        vw_unclip();
    }
}

Color CanvasRenderer::backdropAt(float x, float y) const {
    for (auto it = backdrops_.rbegin(); it != backdrops_.rend(); ++it) {
        if (it->rect.contains(x, y)) {
            return it->color;
        }
    }
    return kBlack;
}

std::optional<Color> CanvasRenderer::rimFor(Color ink, const Rect& box) const {
    const Color under = backdropAt(box.x + box.w / 2, box.y + box.h / 2);
    const Color seen = over(ink, under);
    if (contrastRatio(seen, under) >= kLeastContrast) {
        return std::nullopt;
    }
    return contrastRatio(seen, theme_.darkRim) >= contrastRatio(seen, theme_.lightRim)
               ? theme_.darkRim
               : theme_.lightRim;
}

}  // namespace velora::platform::web
