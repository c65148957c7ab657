#pragma once

#include <string>

#include "protocol/server_settings.h"
#include "scene/names.h"

namespace velora::platform {
class Engine;
class Object;
namespace ads {
class AdDisplay;
class AdSdk;
}  // namespace ads
}  // namespace velora::platform

namespace velora::community {
struct Community;
}

namespace velora::app {

class PlayerNotes;

// The screens under the indices the controllers know them by.
using scene::kGameScreen;
using scene::kLeaderboardScreen;
using scene::kMenuScreen;
using scene::kSuggestionScreen;

// What screen data needs from the app's settings.
// What the program was built with, which the about panel credits.
enum class BuildKind { Desktop, Browser };

struct ScreenContext {
    protocol::ServerSettings server;
    platform::ads::AdSdk* ads = nullptr;
    std::string adAppKey;
    std::string storeLink;
    std::string version;
    // The ad network whose advertisements the game draws itself, if any.
    platform::ads::AdDisplay* adDisplay = nullptr;
    // The name last sent with a score, which the leaderboard marks; none
    // when null.
    PlayerNotes* notes = nullptr;
    BuildKind build = BuildKind::Desktop;
    // The players' published questions and what goes with them; without
    // it the game has none of the community's controls.
    community::Community* community = nullptr;
};

void buildMenuScreen(platform::Engine& engine, const ScreenContext& context);
// The advertisement overlay, below the advertising manager's persistent
// object, so that it persists and goes with it.
void buildAdOverlay(platform::Engine& engine, platform::Object& manager,
                    platform::ads::AdDisplay& display);
void buildGameScreen(platform::Engine& engine, const ScreenContext& context);
void buildLeaderboardScreen(platform::Engine& engine, const ScreenContext& context);
void buildSuggestionScreen(platform::Engine& engine, const ScreenContext& context);

// Registers every screen above under its index. The context must outlive the engine.
void registerScreens(platform::Engine& engine, const ScreenContext& context);

}  // namespace velora::app
