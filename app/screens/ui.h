#pragma once

#include <string>

#include "app/looks/palette.h"
#include "app/screens/layout.h"
#include "platform/engine.h"
#include "platform/widgets.h"

// Building blocks of screen data: every screen uses these so the game has one
// look. Coordinates are logical pixels of the 540x960 portrait design; the
// screen's flow lays them out on the canvas the view has (layout.h).
namespace velora::app::ui {

// Text fields: one line that scrolls sideways, or lines that wrap from the
// field's top.
inline constexpr platform::TextStyle kOneLineField{
    .size = 26, .align = platform::Align::Left, .wrap = false};
inline constexpr platform::TextStyle kWrappedField{
    .size = 24, .align = platform::Align::Left, .wrap = true, .valign = platform::VAlign::Top};

// The least height of what a finger presses or types in: 48 CSS pixels on
// the smallest phone, a 360x640 view of the design's 540 pixels' width.
inline constexpr float kTargetHeight = 74;

// A full-canvas background object that parents the rest of a screen, laid
// out on the canvas by `flow`.
platform::Object& screenRoot(platform::Engine& engine, std::string name, Flow flow);
// The layout of the screen under `root`, where a panel may take a flow of its own.
Layout& layoutOf(platform::Object& root);

platform::TextLabel& label(platform::Engine& engine, platform::Object* parent, std::string name,
                           platform::Rect rect, std::string text, platform::Color color,
                           platform::TextStyle style = {});

struct ButtonParts {
    platform::Object& object;
    platform::Button& button;
    platform::TextLabel& caption;
};

// A button whose caption sits on the same object; the object carries the name.
ButtonParts button(platform::Engine& engine, platform::Object* parent, std::string name,
                   platform::Rect rect, std::string caption, platform::Button::Handler onPress,
                   platform::Color face = theme::kAccent, platform::Color ink = theme::kInk,
                   float textSize = 26);

// A field of one line, unless given the style of another.
platform::TextInput& input(platform::Engine& engine, platform::Object* parent, std::string name,
                           platform::Rect rect, std::string placeholder, std::size_t maxLength,
                           platform::TextStyle style = kOneLineField);

// A rim round the field that will lie at `field`, hidden until a look shows
// it: made before the field, so the field lies above it and takes every
// press within its own edges.
platform::Object& fieldRim(platform::Engine& engine, platform::Object* parent, std::string name,
                           platform::Rect field, platform::Color color);

// Starts hidden; the code that owns it shows it.
platform::Panel& panel(platform::Engine& engine, platform::Object* parent, std::string name,
                       platform::Rect rect, platform::Color background);

platform::Image& image(platform::Engine& engine, platform::Object* parent, std::string name,
                       platform::Rect rect, platform::Color color, float cornerRadius = 0,
                       platform::Shadow shadow = platform::Shadow::Cast);

// A shape of strokes, as an object of its own so it can be shown and hidden.
platform::Object& icon(platform::Engine& engine, platform::Object* parent, std::string name,
                       platform::Rect rect, platform::IconShape shape, platform::Color color,
                       float stroke, float cornerRadius = 0);

platform::FillImage& bar(platform::Engine& engine, platform::Object* parent, std::string name,
                         platform::Rect rect, platform::Color fill, platform::Color track);

platform::Sound& sound(platform::Engine& engine, platform::Object* parent, std::string name,
                       platform::SoundClip clip,
                       platform::Playback playback = platform::Playback::Once);

}  // namespace velora::app::ui
