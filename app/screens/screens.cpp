#include "app/screens/screens.h"

#include <memory>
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
    // The first screen shows at once: at launch a veil would hide a screen
    // the player has not yet seen, delaying it for nothing.
    auto launched = std::make_shared<bool>(false);
    // A turn of the phone, or a window resized, lays out what shows again.
    engine.onCanvasChange([&engine] { ui::relayOut(engine.objects()); });
    for (const auto& screen : screens) {
        const Builder build = screen.second;
        engine.registerScreen(screen.first, [&context, build, launched](platform::Engine& e) {
            build(e, context);
            // Every later screen comes up out of the background's colour.
            if (*launched) {
                looks::fadeInScreen(e, ui::theme::kBackground);
            }
            *launched = true;
        });
    }
}

}  // namespace velora::app
