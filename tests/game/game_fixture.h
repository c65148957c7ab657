#pragma once

#include "app/screens/screens.h"
#include "game/oyun.h"
#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::testing {

// The game screen from the game's own screen data, loaded straight away (no
// menu before it, so no advertising manager unless a test brings one).
struct GameFixture {
    TestEngine t;
    game::oyun* game = nullptr;

    explicit GameFixture(app::HostOptions options = localHost()) : t(std::move(options)) {
        t.engine.loadNow(app::kGameScreen);
        game = t.engine.findActive("Canvas")->get<game::oyun>();
    }

    // Presses the right (or a wrong) answer button of the open question.
    void answer(bool right) {
        static const char* kButtons[] = {"buta", "butb", "butc", "butd"};
        int index = game->state().mevcutcevap[0] - 'a';
        if (!right) {
            index = (index + 1) % 4;
        }
        t.press(kButtons[index]);
    }
};

}  // namespace velora::testing
