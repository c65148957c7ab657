#include "app/screens/screens.h"

#include <utility>

#include "app/looks/fade_in.h"
#include "app/screens/ui.h"
#include "platform/engine.h"

namespace velora::app {

void registerScreens(platform::Engine& engine, const ScreenContext& context) {
    using Builder = void (*)(platform::Engine&, const ScreenContext&);
    const std::pair<int, Builder> screens[] = {{kMenuScreen, buildMenuScreen},
                                               {kGameScreen, buildGameScreen},
                                               {kLeaderboardScreen, buildLeaderboardScreen},
                                               {kSuggestionScreen, buildSuggestionScreen}};
    // Not a structured binding: the browser build's compiler (clang 14)
    // cannot capture one.
    for (const auto& screen : screens) {
        const Builder build = screen.second;
        engine.registerScreen(screen.first, [&context, build](platform::Engine& e) {
            build(e, context);
            // Every screen comes up out of the background's colour.
            looks::fadeInScreen(e, ui::theme::kBackground);
        });
    }
}

}  // namespace velora::app
