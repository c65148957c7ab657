#include "platform/web/accessible_layer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/web/browser_calls.h"

namespace velora::platform::web {
namespace {

// Rows a screen reader is given of a list at a time, around those shown.
constexpr std::size_t kMostRows = 25;
// Canvas pixels within which two things count as one line of reading.
constexpr float kReadingLine = 12;
// A caption sits this close above its field.
constexpr float kCaptionGap = 10;

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

std::uint64_t bits(float value) {
    std::uint32_t out = 0;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

bool within(const Object& inner, const Object& outer) {
    for (const Object* at = inner.parent(); at != nullptr; at = at->parent()) {
        if (at == &outer) {
            return true;
        }
    }
    return false;
}

// Whether the thing drawn hides what lies beneath it from a sighted player.
bool covers(const Object& object) {
    if (const auto* panel = object.get<Panel>()) {
        return panel->background().a >= 0.5f;
    }
    if (const auto* image = object.get<Image>()) {
        return image->color().a >= 0.5f;
    }
    return false;
}

bool coveredAfter(const std::vector<const Object*>& shown, std::size_t index) {
    const Object& object = *shown[index];
    const float x = object.rect.x + object.rect.w / 2;
    const float y = object.rect.y + object.rect.h / 2;
    for (std::size_t later = index + 1; later < shown.size(); ++later) {
        const Object& other = *shown[later];
        const Rect& r = other.rect;
        if (covers(other) && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h &&
            !within(object, other) && !within(other, object)) {
            return true;
        }
    }
    return false;
}

std::string_view lineAt(const std::string& text, const std::vector<std::size_t>& starts,
                        std::size_t line) {
    if (line >= starts.size()) {
        return {};
    }
    const std::size_t from = starts[line];
    const std::size_t end = text.find('\n', from);
    return std::string_view(text).substr(from, end == std::string::npos ? end : end - from);
}

const TextLabel* shownLabel(const Object& object) {
    const auto* label = object.get<TextLabel>();
    return label != nullptr && label->drawn() && !label->text().empty() ? label : nullptr;
}

}  // namespace

std::uint64_t AccessibleLayer::stateKey(const Engine& engine, const CanvasLayout& layout) const {
    std::uint64_t key = mix(mix(bits(layout.scale), bits(layout.left)), bits(layout.top));
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        const Widget* widgets[] = {object->get<Button>(),    object->get<TextLabel>(),
                                   object->get<TextInput>(), object->get<Panel>(),
                                   object->get<Image>(),     object->get<ScrollView>()};
        bool any = false;
        for (const Widget* widget : widgets) {
            if (widget != nullptr) {
                key = mix(key, widget->revision());
                any = true;
            }
        }
        if (any) {
            const Rect& r = object->rect;
            key = mix(key, reinterpret_cast<std::uintptr_t>(object));
            key = mix(mix(key, bits(r.x) << 32 | bits(r.y)), bits(r.w) << 32 | bits(r.h));
        }
    }
    return key;
}

void AccessibleLayer::sync(const Engine& engine, const CanvasLayout& layout,
                           const DomFields& fields,
                           const std::function<float(const ScrollView*)>& contentHeight) {
    const std::uint64_t key = stateKey(engine, layout);
    if (built_ && key == shownKey_) {
        return;
    }
    built_ = true;
    shownKey_ = key;
    rebuild(engine, layout, fields, contentHeight);
    announce(engine);
}

namespace {

struct Node {
    const Object* object;
    nlohmann::json json;
};

// The caption of a field or a value: the bold label just above it, in
// smaller type than a label it captions.
const Object* captionOf(const std::vector<const Object*>& shown, const Object& object,
                        const std::set<const Object*>& consumed) {
    const Rect& f = object.rect;
    const TextLabel* captioned = object.get<TextLabel>();
    for (const Object* other : shown) {
        const Rect& r = other->rect;
        const float bottom = r.y + r.h;
        const TextLabel* caption = shownLabel(*other);
        if (other != &object && caption != nullptr && other->get<Button>() == nullptr &&
            consumed.count(other) == 0 && r.y < f.y && bottom <= f.y + kCaptionGap &&
            bottom >= f.y - kCaptionGap && r.x < f.x + f.w && r.x + r.w > f.x &&
            caption->style().bold &&
            (captioned == nullptr || caption->style().size < captioned->style().size)) {
            return other;
        }
    }
    return nullptr;
}

}  // namespace

void AccessibleLayer::rebuild(const Engine& engine, const CanvasLayout& layout,
                              const DomFields& fields,
                              const std::function<float(const ScrollView*)>& contentHeight) {
    std::vector<const Object*> active;
    for (const Object* object : engine.objects()) {
        if (object->activeInHierarchy()) {
            active.push_back(object);
        }
    }
    std::vector<const Object*> shown;
    for (std::size_t i = 0; i < active.size(); ++i) {
        if (!coveredAfter(active, i)) {
            shown.push_back(active[i]);
        }
    }
    const float css = 1 / layout.pixelRatio;
    auto place = [&](nlohmann::json& json, const Rect& rect) {
        const Rect device = layout.toDevice(rect);
        json["x"] = device.x * css;
        json["y"] = device.y * css;
        json["w"] = device.w * css;
        json["h"] = device.h * css;
    };
    std::set<const Object*> consumed;
    std::vector<Node> nodes;
    std::map<std::string, int> keys;
    auto keyFor = [&keys](const Object& object) {
        const int seen = keys[object.name()]++;
        return seen == 0 ? object.name() : object.name() + "#" + std::to_string(seen);
    };
    buttons_.clear();
    pages_.clear();
    read_.clear();

    const Object* heading = nullptr;
    std::string headingText;
    for (const Object* object : shown) {
        for (const AccessibleOptions::Heading& candidate : options_.headings) {
            if (candidate.object != object->name()) {
                continue;
            }
            if (!candidate.text.empty()) {
                heading = object;
                headingText = candidate.text;
            } else if (const TextLabel* label = shownLabel(*object)) {
                heading = object;
                headingText = label->text();
            }
        }
    }
    if (heading != nullptr) {
        nlohmann::json json = {{"k", "h"}, {"key", "heading"}, {"t", headingText}};
        place(json, heading->rect);
        nodes.push_back({heading, std::move(json)});
        consumed.insert(heading);
    }

    for (const Object* object : shown) {
        if (const auto* view = object->get<ScrollView>()) {
            std::vector<const Object*> columns;
            for (const Object* inner : active) {
                if (within(*inner, *object) && inner->get<TextLabel>() != nullptr) {
                    columns.push_back(inner);
                    consumed.insert(inner);
                }
            }
            std::stable_sort(columns.begin(), columns.end(), [](const Object* a, const Object* b) {
                return a->rect.x < b->rect.x;
            });
            std::size_t rows = 0;
            for (const Object* column : columns) {
                const TextLabel& label = *column->get<TextLabel>();
                std::size_t count = lineStarts(label).size();
                // A line feed ends the last line rather than starting one.
                if (!label.text().empty() && label.text().back() == '\n') {
                    --count;
                }
                rows = std::max(rows, label.text().empty() ? 0 : count);
            }
            if (rows == 0) {
                continue;
            }
            const float drawn = contentHeight(view);
            const float lineHeight = drawn > 0 ? drawn / static_cast<float>(rows) : 26;
            // A row scrolled past by all but a hair (the rounding of a
            // page's scroll) is past.
            const auto first = std::min(rows - 1, static_cast<std::size_t>(std::max(
                                                      0.0f, view->offset() / lineHeight + 0.01f)));
            const auto fit = static_cast<std::size_t>(std::max(1.0f, object->rect.h / lineHeight));
            const std::size_t count = std::min({rows - first, fit, kMostRows});
            nlohmann::json rowsJson = nlohmann::json::array();
            for (std::size_t row = first; row < first + count; ++row) {
                std::string text;
                for (const Object* column : columns) {
                    const TextLabel& label = *column->get<TextLabel>();
                    const std::string_view piece = lineAt(label.text(), lineStarts(label), row);
                    if (!piece.empty()) {
                        text += (text.empty() ? "" : " ") + std::string(piece);
                    }
                }
                rowsJson.push_back(std::move(text));
            }
            const std::string key = keyFor(*object);
            nlohmann::json json = {{"k", "l"},
                                   {"key", key},
                                   {"t", headingText},
                                   {"rows", std::move(rowsJson)},
                                   {"first", first},
                                   {"size", rows},
                                   {"earlier", options_.earlierRows},
                                   {"later", options_.laterRows},
                                   {"hasEarlier", first > 0},
                                   {"hasLater", first + count < rows}};
            place(json, object->rect);
            nodes.push_back({object, std::move(json)});
            pages_[key] = {const_cast<ScrollView*>(view), static_cast<float>(count) * lineHeight};
            consumed.insert(object);
        }
    }

    for (const Object* object : shown) {
        const auto* button = object->get<Button>();
        if (button == nullptr) {
            continue;
        }
        std::string name;
        if (const TextLabel* caption = shownLabel(*object)) {
            name = caption->text();
        } else if (const auto named = options_.names.find(object->name());
                   named != options_.names.end()) {
            name = named->second;
        } else {
            for (const Object* inner : shown) {
                if (within(*inner, *object)) {
                    if (const TextLabel* label = shownLabel(*inner)) {
                        name += (name.empty() ? "" : " ") + label->text();
                        consumed.insert(inner);
                    }
                }
            }
        }
        consumed.insert(object);
        if (name.empty()) {
            continue;
        }
        const std::string key = keyFor(*object);
        nlohmann::json json = {
            {"k", "b"}, {"key", key}, {"t", name}, {"off", !button->interactable()}};
        place(json, object->rect);
        nodes.push_back({object, std::move(json)});
        buttons_[key] = const_cast<Button*>(button);
        read_.emplace_back(const_cast<Button*>(button), name);
    }

    for (const Object* object : shown) {
        const auto* field = object->get<TextInput>();
        if (field == nullptr) {
            continue;
        }
        const Object* caption = captionOf(shown, *object, consumed);
        if (caption != nullptr) {
            consumed.insert(caption);
        }
        const std::string name =
            caption != nullptr ? shownLabel(*caption)->text() : field->placeholder();
        read_.emplace_back(const_cast<TextInput*>(field),
                           field->text().empty() ? name : name + ": " + field->text());
        const int input = fields.inputOf(field);
        nlohmann::json json;
        if (field->readOnly() || input == 0 || fields.shown().count(field) == 0) {
            json = {{"k", "t"},
                    {"key", keyFor(*object)},
                    {"t", field->text().empty() ? name : name + ": " + field->text()}};
        } else {
            json = {{"k", "f"}, {"key", keyFor(*object)}, {"t", name}, {"input", input}};
        }
        place(json, object->rect);
        nodes.push_back({object, std::move(json)});
        consumed.insert(object);
    }

    std::map<const Object*, const Object*> captions;
    for (const Object* object : shown) {
        if (shownLabel(*object) != nullptr && consumed.count(object) == 0) {
            if (const Object* caption = captionOf(shown, *object, consumed)) {
                captions[object] = caption;
            }
        }
    }
    std::set<const Object*> captionsShown;
    for (const auto& entry : captions) {
        captionsShown.insert(entry.second);
    }
    for (const Object* object : shown) {
        const TextLabel* label = shownLabel(*object);
        if (label == nullptr || consumed.count(object) != 0 || captionsShown.count(object) != 0) {
            continue;
        }
        std::string text = label->text();
        if (const auto caption = captions.find(object); caption != captions.end()) {
            text = shownLabel(*caption->second)->text() + ": " + text;
        }
        nlohmann::json json = {{"k", "t"}, {"key", keyFor(*object)}, {"t", text}};
        place(json, object->rect);
        nodes.push_back({object, std::move(json)});
    }

    // Top to bottom, then left to right, as a sighted player reads; the
    // heading first.
    const std::size_t fromIndex = heading != nullptr ? 1 : 0;
    std::stable_sort(nodes.begin() + static_cast<std::ptrdiff_t>(fromIndex), nodes.end(),
                     [](const Node& a, const Node& b) {
                         const auto lineA = std::floor(a.object->rect.y / kReadingLine);
                         const auto lineB = std::floor(b.object->rect.y / kReadingLine);
                         return lineA != lineB ? lineA < lineB
                                               : a.object->rect.x < b.object->rect.x;
                     });
    nlohmann::json all = nlohmann::json::array();
    for (Node& node : nodes) {
        all.push_back(std::move(node.json));
    }
    vw_a11y_show(all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

std::string AccessibleLayer::spokenText(const Object& object) const {
    for (const auto& [widget, text] : read_) {
        if (widget.get() != nullptr && &widget->object() == &object) {
            return text;
        }
    }
    if (const auto* label = object.get<TextLabel>()) {
        return label->text();
    }
    return {};
}

void AccessibleLayer::announce(const Engine& engine) {
    std::set<std::string> changed;
    std::map<std::string, std::string> now;
    for (const Spoken& spoken : options_.spoken) {
        if (now.count(spoken.object) != 0) {
            continue;
        }
        // Found while hidden too, so a panel that opens with its text
        // already changed (a fetch's answer) is heard.
        const Object* object = engine.find(spoken.object);
        Component* widget = nullptr;
        std::string text;
        if (object != nullptr) {
            if (auto* label = const_cast<Object*>(object)->get<TextLabel>()) {
                widget = label;
                text = label->text();
            } else if (auto* shape = const_cast<Object*>(object)->get<Widget>()) {
                widget = shape;
                text = object->activeInHierarchy() ? object->name() : "";
            }
        }
        now[spoken.object] = text;
        // A text written while its label is hidden is heard as it shows;
        // a panel that hides is heard again when it shows again.
        auto& [handle, last] = heard_[spoken.object];
        if (handle.get() != widget || widget == nullptr) {
            handle = widget;
            last = text;
        } else if (object->activeInHierarchy() ? last != text : text.empty()) {
            if (!text.empty()) {
                changed.insert(spoken.object);
            }
            last = text;
        }
    }
    std::string said;
    std::set<std::string> done;
    for (const Spoken& spoken : options_.spoken) {
        const std::string& text = now[spoken.object];
        if (changed.count(spoken.object) == 0 || done.count(spoken.object) != 0 ||
            (spoken.texts.empty() ? text.empty()
                                  : std::find(spoken.texts.begin(), spoken.texts.end(), text) ==
                                        spoken.texts.end())) {
            continue;
        }
        done.insert(spoken.object);
        std::string phrase = spoken.phrase;
        if (const std::size_t at = phrase.find("{}"); at != std::string::npos) {
            phrase.replace(at, 2, text);
        }
        for (const std::string& name : spoken.then) {
            if (const Object* other = engine.findActive(name)) {
                if (const std::string part = spokenText(*other); !part.empty()) {
                    phrase += " " + part + ".";
                }
            }
        }
        // Marks that show together (every card's cross when time is up)
        // are said once.
        if (said.find(phrase) == std::string::npos) {
            said += (said.empty() ? "" : " ") + phrase;
        }
    }
    if (!said.empty()) {
        vw_a11y_say(said.c_str());
    }
}

const std::vector<std::size_t>& AccessibleLayer::lineStarts(const TextLabel& label) {
    // A list's column is read a window at a time on every scroll: where its
    // lines start is found once for each text it holds.
    std::erase_if(columns_, [](const auto& entry) { return entry.second.label.get() == nullptr; });
    Column& column = columns_[&label];
    if (column.label.get() == &label && column.revision == label.revision() &&
        !column.starts.empty()) {
        return column.starts;
    }
    column.label = const_cast<TextLabel*>(&label);
    column.revision = label.revision();
    column.starts.assign(1, 0);
    const std::string& text = label.text();
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        column.starts.push_back(at + 1);
    }
    return column.starts;
}

Button* AccessibleLayer::button(const std::string& key) const {
    const auto found = buttons_.find(key);
    return found == buttons_.end() ? nullptr : found->second.get();
}

AccessibleLayer::Page AccessibleLayer::page(const std::string& key) const {
    const auto found = pages_.find(key);
    if (found == pages_.end() || found->second.view.get() == nullptr) {
        return {};
    }
    return {&found->second.view->object(), found->second.height};
}

}  // namespace velora::platform::web
