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

    explicit GameFixture(app::HostOptions options = localHost()) : t(std::move(options)) {
        t.engine.loadNow(app::kGameScreen);
    }

    // The controller of the game screen loaded now: each load makes a new one.
    game::oyun* game() const {
        platform::Object* canvas = t.engine.findActive("Canvas");
        return canvas == nullptr ? nullptr : canvas->get<game::oyun>();
    }

    enum class Answer { Right, Wrong };
    // Presses the right (or a wrong) answer button of the open question.
    void answer(Answer answer) {
        static const char* kButtons[] = {"buta", "butb", "butc", "butd"};
        int index = game()->state().mevcutcevap[0] - 'a';
        if (answer == Answer::Wrong) {
            index = (index + 1) % 4;
        }
        t.press(kButtons[index]);
    }
};

}  // namespace velora::testing
