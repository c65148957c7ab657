#include "app/screens/screens.h"

#include "platform/engine.h"

namespace velora::app {

void registerScreens(platform::Engine& engine, const ScreenContext& context) {
    engine.registerScreen(kMenuScreen,
                          [&context](platform::Engine& e) { buildMenuScreen(e, context); });
    engine.registerScreen(kGameScreen,
                          [&context](platform::Engine& e) { buildGameScreen(e, context); });
    engine.registerScreen(kLeaderboardScreen,
                          [&context](platform::Engine& e) { buildLeaderboardScreen(e, context); });
    engine.registerScreen(kSuggestionScreen,
                          [&context](platform::Engine& e) { buildSuggestionScreen(e, context); });
}

}  // namespace velora::app
