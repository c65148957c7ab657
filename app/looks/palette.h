#pragma once

#include "platform/color.h"
#include "platform/theme.h"

// The game's one look, shared by the screens, the looks and the front ends'
// runs: the portrait design every screen is drawn in, in logical pixels (the
// screens lay it out on the canvas the view has), and the colours.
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
// A button that takes no press: barely off the panel, its caption dim, so
// it reads as off beside the raised faces of live ones.
inline constexpr platform::Color kOffFace{0.19f, 0.08f, 0.14f, 1};
inline constexpr platform::Color kOffInk{0.56f, 0.45f, 0.50f, 1};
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

}  // namespace velora::app::ui
