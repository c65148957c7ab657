#include "app/screens/ui.h"

#include "platform/look.h"

namespace velora::app::ui {

using platform::Engine;
using platform::Object;
using platform::Rect;

platform::Object& screenRoot(Engine& engine, std::string name, Flow flow) {
    Object& root = engine.create(std::move(name));
    root.rect = {0, 0, kCanvasWidth, kCanvasHeight};
    root.add<platform::Image>(theme::kBackground);
    root.add<Layout>(std::move(flow));
    return root;
}

Layout& layoutOf(Object& root) {
    return *root.get<Layout>();
}

platform::TextLabel& label(Engine& engine, Object* parent, std::string name, Rect rect,
                           std::string text, platform::Color color, platform::TextStyle style) {
    Object& object = engine.create(std::move(name), parent);
    object.rect = rect;
    return object.add<platform::TextLabel>(std::move(text), color, style);
}

// Both components go on one object, so its rect serves as the button's area and the caption's box.
// Face comes before ink; the two share a type, so swapped arguments would still compile.
ButtonParts button(Engine& engine, Object* parent, std::string name, Rect rect, std::string caption,
                   platform::Button::Handler onPress, platform::Color face, platform::Color ink,
                   float textSize) {
    Object& object = engine.create(std::move(name), parent);
    object.rect = rect;
    auto& button = object.add<platform::Button>(std::move(onPress), face);
    auto& text = object.add<platform::TextLabel>(
        std::move(caption), ink,
        platform::TextStyle{.size = textSize, .align = platform::Align::Center, .bold = true});
    // The struct is returned by value but holds references to the object and its components, not
    // to locals.
    return {object, button, text};
}

platform::TextInput& input(Engine& engine, Object* parent, std::string name, Rect rect,
                           std::string placeholder, std::size_t maxLength,
                           platform::TextStyle style) {
    Object& object = engine.create(std::move(name), parent);
    object.rect = rect;
    return object.add<platform::TextInput>(std::move(placeholder), maxLength, style);
}

platform::Object& fieldRim(Engine& engine, Object* parent, std::string name, Rect field,
                           platform::Color color) {
    constexpr float kRim = 4;
    Object& rim = engine.create(std::move(name), parent);
    rim.rect = {field.x - kRim, field.y - kRim, field.w + 2 * kRim, field.h + 2 * kRim};
    rim.add<platform::Image>(color, platform::look::kFieldRadius + kRim, platform::Shadow::None);
    rim.setActive(false);
    return rim;
}

platform::Panel& panel(Engine& engine, Object* parent, std::string name, Rect rect,
                       platform::Color background) {
    Object& object = engine.create(std::move(name), parent);
    object.rect = rect;
    // Hidden from the start, so a screen can go on adding children without the panel showing until
    // its owner activates it.
    object.setActive(false);
    return object.add<platform::Panel>(background);
}

platform::Image& image(Engine& engine, Object* parent, std::string name, Rect rect,
                       platform::Color color, float cornerRadius, platform::Shadow shadow) {
    Object& object = engine.create(std::move(name), parent);
    object.rect = rect;
    return object.add<platform::Image>(color, cornerRadius, shadow);
}

// Returns the object and not the Icon component, since activating and deactivating is done on the
// object.
platform::Object& icon(Engine& engine, Object* parent, std::string name, Rect rect,
                       platform::IconShape shape, platform::Color color, float stroke,
                       float cornerRadius) {
    Object& object = engine.create(std::move(name), parent);
    object.rect = rect;
    object.add<platform::Icon>(shape, color, stroke, cornerRadius);
    return object;
}

// Fill comes before track, and as both are colours the compiler cannot catch a swap.
platform::FillImage& bar(Engine& engine, Object* parent, std::string name, Rect rect,
                         platform::Color fill, platform::Color track) {
    Object& object = engine.create(std::move(name), parent);
    object.rect = rect;
    return object.add<platform::FillImage>(fill, track);
}

// Takes no rect, as a sound has nothing to draw; the object only gives it a name and a place in
// the tree.
platform::Sound& sound(Engine& engine, Object* parent, std::string name, platform::SoundClip clip,
                       platform::Playback playback) {
    Object& object = engine.create(std::move(name), parent);
    return object.add<platform::Sound>(clip, playback);
}

}  // namespace velora::app::ui
