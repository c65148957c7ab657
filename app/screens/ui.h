#pragma once

#include <string>

#include "platform/color.h"
#include "platform/engine.h"
#include "platform/theme.h"
#include "platform/widgets.h"

// Building blocks of screen data: every screen uses these so the game has one
// look. Coordinates are logical pixels of the 540x960 portrait canvas.
namespace velora::app::ui {

inline constexpr float kCanvasWidth = 540;
inline constexpr float kCanvasHeight = 960;
// The rounding of cards: the question, the answers, the end panel's.
inline constexpr float kCardRadius = 18;

namespace theme {
inline constexpr platform::Color kBackground{0.20f, 0.06f, 0.13f, 1};
inline constexpr platform::Color kSurface{0.30f, 0.10f, 0.20f, 1};
inline constexpr platform::Color kPanel{0.13f, 0.05f, 0.10f, 1};
// Over a screen beneath a modal panel.
inline constexpr platform::Color kScrim{0.04f, 0.01f, 0.03f, 0.78f};
inline constexpr platform::Color kCard{0.99f, 0.96f, 0.91f, 1};
inline constexpr platform::Color kAccent{0.96f, 0.70f, 0.26f, 1};
inline constexpr platform::Color kAccentDark{0.78f, 0.45f, 0.12f, 1};
inline constexpr platform::Color kText{0.99f, 0.96f, 0.91f, 1};
inline constexpr platform::Color kMutedText{0.85f, 0.75f, 0.78f, 1};
inline constexpr platform::Color kInk{0.10f, 0.05f, 0.08f, 1};
inline constexpr platform::Color kField{1, 1, 1, 1};
inline constexpr platform::Color kTrack{0.40f, 0.22f, 0.30f, 1};
inline constexpr platform::Color kPlaceholder{0.55f, 0.50f, 0.52f, 1};
inline constexpr platform::Color kLetterbox{14 / 255.0f, 5 / 255.0f, 10 / 255.0f, 1};
inline constexpr platform::Color kDarkRim{0.08f, 0.03f, 0.06f, 1};
// The faces of answer cards that show a result, dark enough for the game's
// green and red labels: 8.6:1 and 4.8:1 as drawn (WCAG contrast, on a card
// dimmed against the background as a judged card is), 7.4:1 and 4.9:1 undimmed.
inline constexpr platform::Color kRightCard{0.03f, 0.30f, 0.12f, 1};
inline constexpr platform::Color kWrongCard{0.10f, 0.015f, 0.03f, 1};
// The clock's last seconds.
inline constexpr platform::Color kWarning{1.0f, 0.36f, 0.26f, 1};
inline constexpr platform::Color kLightRim{1, 0.98f, 0.94f, 1};

// What the front end draws where no widget names a colour.
inline constexpr platform::Theme kFrontEnd{.letterbox = kLetterbox,
                                           .focusRing = kAccent,
                                           .fieldFace = kField,
                                           .fieldInk = kInk,
                                           .placeholderInk = kPlaceholder,
                                           .darkRim = kDarkRim,
                                           .lightRim = kLightRim};
}  // namespace theme

// Text fields: one line that scrolls sideways, or lines that wrap from the
// field's top.
inline constexpr platform::TextStyle kOneLineField{
    .size = 26, .align = platform::Align::Left, .wrap = false};
inline constexpr platform::TextStyle kWrappedField{
    .size = 24, .align = platform::Align::Left, .wrap = true, .valign = platform::VAlign::Top};

// A full-canvas background object that parents the rest of a screen.
platform::Object& screenRoot(platform::Engine& engine, std::string name);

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
