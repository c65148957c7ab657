#include "platform/web/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/canvas.h"
#include "platform/frame_signature.h"
#include "platform/look.h"
#include "platform/present/hit_test.h"
#include "platform/present/surround.h"
#include "platform/web/browser_calls.h"

namespace velora::platform::web {
namespace {

using namespace look;

// Sizes of text in the browser's fonts, in device pixels.
class CanvasMeasure final : public present::TextMeasure {
  public:
    // Rounded up, since the layout counts in whole pixels and a width cut short could let a line
    // run past its box.
    int width(std::string_view utf8, int pixelSize, bool bold) override {
        return static_cast<int>(
            std::ceil(vw_measure(utf8.data(), utf8.size(), pixelSize, bold ? 1 : 0)));
    }
    int lineHeight(int pixelSize, bool bold) override {
        return static_cast<int>(std::ceil(vw_line_height(pixelSize, bold ? 1 : 0)));
    }
};

Rect bounding(const Rect& a, const Rect& b) {
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

Rect intersection(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    return {left, top, std::max(0.0f, std::min(a.x + a.w, b.x + b.w) - left),
            std::max(0.0f, std::min(a.y + a.h, b.y + b.h) - top)};
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.w > 0 && a.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

bool contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

bool CanvasRenderer::draw(const Engine& engine, const CanvasLayout& layout,
                          const PointerLook& pointer,
                          const std::unordered_set<const TextInput*>& fieldsShown, bool whole) {
    layout_ = layout;
    canvas_ = engine.canvas();
    const Object* pressed = nullptr;
    if (pointer.down && pointer.held != nullptr) {
        const present::Hit hit = present::hitTest(engine, pointer.x, pointer.y, layout.reach());
        if (hit.kind == present::HitKind::Button && hit.object == pointer.held) {
            pressed = hit.object;
        }
    }
    // The colour round the canvas follows what covers the screen, and a
    // changed area never reaches past the canvas: a new colour is drawn whole.
    const Color around = present::surround(engine, theme_.letterbox);
    if (!(around == shownAround_)) {
        whole = true;
        shownAround_ = around;
    }
    collectLooks(engine, pressed, fieldsShown);
    const std::optional<Rect> area = whole ? std::nullopt : changedArea(layout);
    shownLooks_.swap(looks_);
    shownLayout_ = layout;
    shownValid_ = true;
    if (area && (area->w <= 0 || area->h <= 0)) {
        return true;
    }
    backdrops_.clear();
    for (auto& [widget, entry] : fitted_) {
        entry.used = false;
    }
    // Everything is drawn as for the whole page, inside the changed area:
    // the browser's drawing, most of a frame's time, is then of that area
    // alone, and what it holds is what drawing the whole page would give.
    if (area) {
        vw_clip(area->x, area->y, area->w, area->h);
    }
    vw_clear(around.r, around.g, around.b, 1);
    const Rect page = layout_.toDevice(layout_.canvasRect());
    vw_clip(page.x, page.y, page.w, page.h);
    extents_.begin();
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
        present::LineWindow window;
        float windowTop = 0;
        bool windowed = false;
        if (const auto* label = object->get<TextLabel>();
            label != nullptr && !label->text().empty()) {
            const TextStyle& style = label->style();
            if (present::windowable(style)) {
                const int pixelSize =
                    std::max(1, static_cast<int>(std::lround(style.size * layout_.scale)));
                CanvasMeasure measure;
                const float lineHeight =
                    static_cast<float>(measure.lineHeight(pixelSize, style.bold)) / layout_.scale;
                const float shown =
                    lineHeight > 0 ? (view.offset() + clip.y - object->rect.y) / lineHeight : 0;
                window = present::lineWindow(label->text(),
                                             shown > 0 ? static_cast<std::size_t>(shown) : 0);
                windowed = window.lineCount > present::kMostDrawnLines;
                windowTop = static_cast<float>(window.firstLine) * lineHeight;
                if (windowed) {
                    bottom = std::max(
                        bottom, object->rect.y + static_cast<float>(window.lineCount) * lineHeight);
                }
            }
            if (!windowed) {
                const present::TextBlock& block =
                    fit(*label, {label->text(), object->rect, style, label->color()},
                        present::kSmallestPixelSize);
                bottom = std::max(
                    bottom, object->rect.y + static_cast<float>(block.height) / layout_.scale);
            }
        }
        extents_.reach(view, bottom - clip.y);
        const Rect device = layout_.toDevice(clip);
        vw_clip(device.x, device.y, device.w, device.h);
        drawObject(*object, pressed, fieldsShown, -view.offset(), windowed ? &window : nullptr,
                   windowTop);
        vw_unclip();
    }
    vw_unclip();
    if (area) {
        vw_unclip();
    }
    extents_.end();
    std::erase_if(fitted_, [](const auto& item) { return !item.second.used; });
    return area.has_value();
}

void CanvasRenderer::collectLooks(const Engine& engine, const Object* pressed,
                                  const std::unordered_set<const TextInput*>& fieldsShown) {
    looks_.clear();
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        const Object* viewObject = scrollViewAbove(*object);
        const float dy = viewObject == nullptr ? 0 : -viewObject->get<ScrollView>()->offset();
        const Rect rect = placed(*object, pressed, dy);
        FrameSignature sig;
        sig.add(object);
        sig.add(rect);
        sig.add(object == pressed);
        // Shadows and a button's edge lie below it; soft edges and text
        // rims a little around.
        float margin = kDepth + 4;
        Look look{object, 0, {}, false};
        for (const auto& component : object->components()) {
            const auto* widget = dynamic_cast<const Widget*>(component.get());
            if (widget == nullptr) {
                continue;
            }
            if (const auto* bar = dynamic_cast<const FillImage*>(widget)) {
                sig.add(std::lround(bar->fill() * rect.w * layout_.scale));
            } else {
                sig.add(widget->revision());
            }
            if (const auto* icon = dynamic_cast<const Icon*>(widget)) {
                margin += icon->stroke();
            }
            if (const auto* field = dynamic_cast<const TextInput*>(widget)) {
                sig.add(fieldsShown.contains(field));
                look.followsBeneath = true;
            }
            if (dynamic_cast<const Button*>(widget) != nullptr) {
                look.followsBeneath = true;
            }
        }
        Rect reach = inset(rect, -margin, -margin);
        if (const auto* label = object->get<TextLabel>();
            label != nullptr && !label->text().empty()) {
            look.followsBeneath = true;
            // Text that does not fit its box spills out of it on every side
            // its alignment lets it.
            const Rect box = labelBox(*object, rect);
            const present::TextBlock& block =
                fit(*label, {label->text(), box, label->style(), label->color()},
                    present::kSmallestPixelSize);
            int widest = 0;
            for (const int width : block.lineWidths) {
                widest = std::max(widest, width);
            }
            const float overX = std::max(0.0f, static_cast<float>(widest) / layout_.scale - box.w);
            const float overY =
                std::max(0.0f, static_cast<float>(block.height) / layout_.scale - box.h);
            reach = inset(reach, -overX, -overY);
        }
        if (viewObject != nullptr) {
            sig.add(viewObject->rect);
            reach = intersection(reach, viewObject->rect);
        }
        look.look = sig.value();
        look.reach = layout_.toDevice(reach);
        looks_.push_back(look);
    }
}

std::optional<Rect> CanvasRenderer::changedArea(const CanvasLayout& layout) const {
    if (!shownValid_ || layout.scale != shownLayout_.scale || layout.left != shownLayout_.left ||
        layout.top != shownLayout_.top || looks_.size() != shownLooks_.size()) {
        return std::nullopt;
    }
    std::optional<Rect> area;
    const auto add = [&area](const Rect& r) {
        if (r.w > 0 && r.h > 0) {
            area = area ? bounding(*area, r) : r;
        }
    };
    for (std::size_t i = 0; i < looks_.size(); ++i) {
        if (looks_[i].object != shownLooks_[i].object) {
            return std::nullopt;
        }
        if (looks_[i].look != shownLooks_[i].look) {
            add(looks_[i].reach);
            add(shownLooks_[i].reach);
        }
    }
    if (!area) {
        return Rect{};
    }
    // What follows what lies beneath it is drawn again whole wherever that
    // changed, which can widen the area again.
    // Each is taken in once: the area's edges are sums of floats, so one
    // that reaches just to an edge may never test as inside it.
    std::vector<bool> taken(looks_.size(), false);
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < looks_.size(); ++i) {
            const Look& look = looks_[i];
            if (!taken[i] && look.followsBeneath && overlaps(look.reach, *area)) {
                taken[i] = true;
                if (!contains(*area, look.reach)) {
                    area = bounding(*area, look.reach);
                    grew = true;
                }
            }
        }
    }
    // Whole device pixels, so that the edge of the area is no seam.
    const float left = std::floor(area->x);
    const float top = std::floor(area->y);
    Rect pixels{left, top, std::ceil(area->x + area->w) - left, std::ceil(area->y + area->h) - top};
    const Rect page = layout.toDevice(layout.canvasRect());
    if (pixels.w * pixels.h > page.w * page.h / 2) {
        return std::nullopt;
    }
    return pixels;
}

std::uint64_t CanvasRenderer::signature(const Engine& engine, const CanvasLayout& layout,
                                        const PointerLook& pointer) const {
    FrameSignature sig;
    sig.add(layout.scale);
    sig.add(layout.width);
    sig.add(layout.height);
    sig.add(layout.left);
    sig.add(layout.top);
    sig.add(pointer.down);
    sig.add(pointer.held);
    if (pointer.down) {
        sig.add(present::hitTest(engine, pointer.x, pointer.y, layout.reach()).object);
    }
    sig.addScene(engine, layout.scale);
    return sig.value();
}

void CanvasRenderer::drawObject(const Object& object, const Object* pressed,
                                const std::unordered_set<const TextInput*>& fieldsShown, float dy,
                                const present::LineWindow* window, float windowTop) {
    const Rect rect = placed(object, pressed, dy);
    drawSurfaces(object, rect);
    if (const auto* button = object.get<Button>()) {
        drawButton(*button, rect, false, &object == pressed);
    }
    if (const auto* bar = object.get<FillImage>()) {
        drawBar(*bar, rect, layout_.scale);
    }
    if (const auto* field = object.get<TextInput>()) {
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
        TextRun run{label->text(), labelBox(object, rect), label->style(), label->color()};
        if (window != nullptr) {
            run.text = window->text;
            run.box.y += windowTop;
            run.firstLine = window->firstLine;
        }
        text(*label, run, present::kSmallestPixelSize);
    }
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
             wraps && field.readOnly() ? present::kSmallestPixelSize
                                       : std::max(present::kSmallestPixelSize, pixelSize * 3 / 4));
        vw_unclip();
    }
}

// The corner radius is scaled along with the rect; it is given in canvas pixels too.
void CanvasRenderer::paintFill(const Rect& rect, Color color, float radius) {
    const Rect r = layout_.toDevice(rect);
    vw_rect(r.x, r.y, r.w, r.h, radius * layout_.scale, color.r, color.g, color.b, color.a);
}

void CanvasRenderer::paintGradient(const Rect& rect, Color top, Color bottom, float radius) {
    const Rect r = layout_.toDevice(rect);
    vw_gradient(r.x, r.y, r.w, r.h, radius * layout_.scale, top.r, top.g, top.b, top.a, bottom.r,
                bottom.g, bottom.b, bottom.a);
}

const present::TextBlock& CanvasRenderer::fit(const Widget& widget, const TextRun& run,
                                              int smallestPixelSize) {
    const int boxWidth = toPixels(run.box.w, layout_.scale);
    const int boxHeight =
        run.style.shrinkToFit ? toPixels(run.box.h, layout_.scale) : present::kUnboundedHeight;
    const int pixelSize =
        std::max(1, static_cast<int>(std::lround(run.style.size * layout_.scale)));
    const int smallest = run.style.shrinkToFit ? smallestPixelSize : pixelSize;
    Fitted& entry = fitted_[&widget];
    entry.used = true;
    if (entry.widget.get() != &widget || entry.revision != widget.revision() ||
        entry.firstLine != run.firstLine || entry.boxWidth != boxWidth ||
        entry.boxHeight != boxHeight || entry.pixelSize != pixelSize ||
        entry.smallest != smallest) {
        CanvasMeasure measure;
        ++layouts_;
        entry = {&widget,
                 widget.revision(),
                 run.firstLine,
                 boxWidth,
                 boxHeight,
                 pixelSize,
                 smallest,
                 present::fitText(present::drawablePart(run.text), boxWidth, boxHeight, pixelSize,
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
    const present::TextBlock& block = fit(widget, run, smallestPixelSize);
    if (block.lines.empty() || block.height <= 0) {
        return;
    }
    const std::optional<Color> rim = backdrops_.rimFor(run.color, run.box, theme_);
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
    const Color ink = run.color;
    const Color edge = rim.value_or(ink);
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        if (!line.empty()) {
            const auto width = static_cast<float>(block.lineWidths[i]);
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

}  // namespace velora::platform::web
