#pragma once

#include <array>

// What the screen data builds and the controllers find by name: the screens'
// indices and the names of the objects that code outside the screen data
// looks up. Header-only, with no dependency, so every controller folder and
// the app can agree on them without depending on each other.
namespace velora::scene {

// Screen indices; 3 is never loaded.
inline constexpr int kMenuScreen = 0;
inline constexpr int kGameScreen = 1;
inline constexpr int kLeaderboardScreen = 2;
inline constexpr int kSuggestionScreen = 4;

// The advertising manager, a persistent root made on the menu.
inline constexpr const char* kAdManager = "ADManager";
// The tap sound, a persistent root made on the menu.
inline constexpr const char* kTap = "Tap";
// The game screen's root, which carries the game controller.
inline constexpr const char* kCanvas = "Canvas";

// The game screen's answer buttons, options a to d.
inline constexpr std::array<const char*, 4> kAnswerButtons = {"buta", "butb", "butc", "butd"};
// The send button of the end panel and of the suggestion form; only one of
// them is ever on screen.
inline constexpr const char* kSendButton = "gonder";

}  // namespace velora::scene
