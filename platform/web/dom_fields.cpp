#include "platform/web/dom_fields.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/look.h"
#include "platform/present/field_editing.h"
#include "platform/present/hit_test.h"
#include "platform/web/browser_calls.h"
#include "platform/widgets.h"

namespace velora::platform::web {

namespace {

// The free canvas pixels above and below a control, up to the nearest
// other control that shares some of its width.
struct Room {
    float above;
    float below;
};

Room roomAround(const Engine& engine, const Object& control) {
    const Rect& r = control.rect;
    Room room{r.y, static_cast<float>(engine.canvas().height) - (r.y + r.h)};
    for (const Object* other : engine.objects()) {
        if (other == &control || !other->activeInHierarchy() ||
            (other->get<Button>() == nullptr && other->get<TextInput>() == nullptr)) {
            continue;
        }
        const Rect& o = other->rect;
        if (o.x >= r.x + r.w || o.x + o.w <= r.x) {
            continue;
        }
        if (o.y >= r.y + r.h) {
            room.below = std::min(room.below, o.y - (r.y + r.h));
        } else if (o.y + o.h <= r.y) {
            room.above = std::min(room.above, r.y - (o.y + o.h));
        }
    }
    return room;
}

}  // namespace

// The inputs belong to the page and would outlive this object if they were not closed here.
DomFields::~DomFields() {
    for (const Entry& entry : entries_) {
        vw_field_close(entry.id);
    }
}

void DomFields::sync(const Engine& engine, const CanvasLayout& layout) {
    for (Entry& entry : entries_) {
        entry.seen = false;
    }
    shown_.clear();
    for (const Object* object : engine.objects()) {
        auto* field = const_cast<Object*>(object)->get<TextInput>();
        if (field == nullptr || !object->activeInHierarchy()) {
            continue;
        }
        auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [field](const Entry& e) { return e.field.get() == field; });
        if (entry == entries_.end()) {
            entries_.push_back({++lastId_, field, {}, {}, 0, 0, 0, false, false});
            entry = entries_.end() - 1;
            vw_field_open(entry->id, object->name().c_str(), field->placeholder().c_str(),
                          static_cast<int>(field->maxLength()), field->style().wrap ? 1 : 0);
            entry->revision = field->revision() + 1;
        }
        entry->seen = true;
        if (field->text() != entry->text) {
            entry->text = field->text();
            vw_field_text(entry->id, entry->text.c_str());
        }
        // The input lies over the whole canvas, so it shows only where the
        // field is what the canvas has on top: not under an overlay or a
        // panel drawn after it. A read-only field that wraps is the canvas's
        // to draw, at the smaller size that fits all of someone else's text.
        const Rect& r = object->rect;
        const bool shown = !(field->readOnly() && field->style().wrap) &&
                           present::hitTest(engine, r.x + r.w / 2, r.y + r.h / 2).object == object;
        if (shown) {
            shown_.insert(field);
        }
        // A wrapping field's text starts near its top, as the canvas draws it.
        const float inset = field->style().wrap ? look::kFieldPadding / 2 : 0;
        Rect box =
            layout.toDevice({object->rect.x + look::kFieldPadding, object->rect.y + inset,
                             object->rect.w - 2 * look::kFieldPadding, object->rect.h - 2 * inset});
        // A line's input can be a finger's height over a lower field: it
        // grows up and down, each way no further than halfway to the next
        // control, which keeps its own presses, and more one way where the
        // other has no room, padded on that side so that its text stays
        // where the canvas would draw it.
        float padTop = 0;
        float padBottom = 0;
        if (const float least = look::kLeastTarget * layout.pixelRatio;
            !field->style().wrap && box.h < least) {
            const Room room = roomAround(engine, *object);
            const float roomUp = room.above / 2 * layout.scale;
            const float roomDown = room.below / 2 * layout.scale;
            const float need = least - box.h;
            float up = std::min(need / 2, roomUp);
            float down = std::min(need / 2, roomDown);
            up = std::min(roomUp, need - down);
            down = std::min(roomDown, need - up);
            box.y -= up;
            box.h += up + down;
            padTop = std::max(0.0f, up - down);
            padBottom = std::max(0.0f, down - up);
        }
        const bool moved = box.x != entry->placed.x || box.y != entry->placed.y ||
                           box.w != entry->placed.w || box.h != entry->placed.h ||
                           padTop != entry->padTop || padBottom != entry->padBottom;
        if (moved || shown != entry->shown || field->revision() != entry->revision) {
            entry->placed = box;
            entry->padTop = padTop;
            entry->padBottom = padBottom;
            entry->shown = shown;
            entry->revision = field->revision();
            const TextStyle& style = field->style();
            vw_field_place(entry->id, box.x, box.y, box.w, box.h, padTop, padBottom,
                           static_cast<int>(std::lround(style.size * layout.scale)),
                           style.bold ? 1 : 0, static_cast<int>(style.align), shown ? 1 : 0,
                           field->readOnly() ? 1 : 0);
        }
    }
    std::erase_if(entries_, [](const Entry& entry) {
        if (!entry.seen) {
            vw_field_close(entry.id);
        }
        return !entry.seen;
    });
}

const Object* DomFields::focused() const {
    const int id = vw_field_focused();
    for (const Entry& entry : entries_) {
        if (entry.id == id && entry.field.get() != nullptr) {
            return &entry.field->object();
        }
    }
    return nullptr;
}

int DomFields::inputOf(const TextInput* field) const {
    for (const Entry& entry : entries_) {
        if (entry.field.get() == field) {
            return entry.id;
        }
    }
    return 0;
}

DomFields::Typed DomFields::typed(int id, const std::string& typed) {
    const auto entry =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (entry == entries_.end() || entry->field.get() == nullptr || entry->field->readOnly()) {
        return {};
    }
    TextInput* field = entry->field.get();
    std::string clean = present::typeInto({}, typed, field->maxLength()).text;
    if (clean != typed) {
        vw_field_text(id, clean.c_str());
    }
    entry->text = clean;
    return {field, std::move(clean)};
}

}  // namespace velora::platform::web
