#pragma once

#include <string>

#include "protocol/server_settings.h"

namespace velora::platform {
class Engine;
namespace ads {
class AdSdk;
}
}  // namespace velora::platform

namespace velora::app {

// Screen indices; 3 is never loaded.
inline constexpr int kMenuScreen = 0;
inline constexpr int kGameScreen = 1;
inline constexpr int kLeaderboardScreen = 2;
inline constexpr int kSuggestionScreen = 4;

// What screen data needs from the app's settings.
struct ScreenContext {
    protocol::ServerSettings server;
    platform::ads::AdSdk* ads = nullptr;
    std::string adAppKey;
    std::string storeLink;
    std::string version;
};

void buildMenuScreen(platform::Engine& engine, const ScreenContext& context);
void buildGameScreen(platform::Engine& engine, const ScreenContext& context);
void buildLeaderboardScreen(platform::Engine& engine, const ScreenContext& context);
void buildSuggestionScreen(platform::Engine& engine, const ScreenContext& context);

// Registers every screen above under its index. The context must outlive the engine.
void registerScreens(platform::Engine& engine, const ScreenContext& context);

}  // namespace velora::app
