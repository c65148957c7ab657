/*
 * Builds the question screen by hand on a test engine, so that tests can press its buttons and
 * read its widgets without the real screen data. The constructors call load, which registers build
 * as screen 1 and loads it at once; build creates the objects, adds the controller and hands it a
 * pointer to each widget it binds. Time and input then go through t.
 */
#pragma once

#include "game/oyun.h"
#include "platform/widgets.h"
#include "tests/support/test_engine.h"

namespace velora::testing {

// A game screen with just the widgets the controller binds, on a real engine.
struct GameFixture {
    TestEngine t;
    game::oyun* game = nullptr;

    // Needs its final value before load runs, because build passes it to the controller; both
    // constructors set it first and call load from their bodies.
    server::ServerSettings server{"http://127.0.0.1:9/dorvak/", "abcdefghijklmn"};

    GameFixture() { load(); }
    explicit GameFixture(server::ServerSettings settings) : server(std::move(settings)) { load(); }

    void load() {
        // The builder captures this and runs again when screen 1 is reloaded, so the fixture must
        // not move while the engine lives.
        t.engine.registerScreen(1, [this](platform::Engine& e) { build(e); });
        t.engine.loadNow(1);
    }

    void build(platform::Engine& e) {
        platform::Object& canvas = e.create("Canvas");
        game = &canvas.add<game::oyun>(server);
        auto label = [&](const char* name) {
            return &e.create(name, &canvas).add<platform::TextLabel>();
        };
        // The click handler reads game when it is pressed, so it reaches the controller of the
        // latest build.
        auto button = [&](const char* name, void (game::oyun::*handler)()) {
            auto& b = e.create(name, &canvas).add<platform::Button>([this, handler] {
                (game->*handler)();
            });
            b.setInteractable(false);
            return &b;
        };
        game->hazir = label("hazir");
        game->hazirpanel = &e.create("hazirpanel", &canvas).add<platform::Image>();
        game->soru = label("soru");
        game->a = label("a");
        game->b = label("b");
        game->c = label("c");
        game->d = label("d");
        game->buta = button("buta", &game::oyun::asikki);
        game->butb = button("butb", &game::oyun::bsikki);
        game->butc = button("butc", &game::oyun::csikki);
        game->butd = button("butd", &game::oyun::dsikki);
        game->puanText = label("puanText");
        game->artipuanText = label("artipuanText");
        game->timerText = label("timerText");
        game->pbar = &e.create("pbar", &canvas).add<platform::FillImage>();
        platform::Object& end = e.create("bitti", &canvas);
        game->bitti = &end.add<platform::Panel>();
        end.setActive(false);
        game->bittipuan = &e.create("bittipuan", &end).add<platform::TextLabel>();
        game->nick = &e.create("nick", &end).add<platform::TextInput>();
        game->durum = &e.create("durum", &end).add<platform::TextLabel>();
        game->gonder =
            &e.create("gonder", &end).add<platform::Button>([this] { game->puangonder(); });
        platform::Object& offer = e.create("odulEkran", &canvas);
        game->odulEkran = &offer.add<platform::Panel>();
        offer.setActive(false);
        game->tick =
            &e.create("tick", &canvas)
                 .add<platform::Sound>(platform::SoundClip::Tick, platform::Playback::Loop);
        game->dogru =
            &e.create("dogru", &canvas).add<platform::Sound>(platform::SoundClip::Correct);
        game->yanlis =
            &e.create("yanlis", &canvas).add<platform::Sound>(platform::SoundClip::Wrong);
    }

    // Presses the right (or a wrong) answer button of the open question.
    void answer(bool right) {
        static const char* kButtons[] = {"buta", "butb", "butc", "butd"};
        // Needs an open question, whose letter runs from a to d: 'c' gives 2 and so "butc".
        int index = game->mevcutcevapValue()[0] - 'a';
        if (!right) {
            // Moving on by one of four never lands on the right button; an answer of d goes from 3
            // round to 0, "buta".
            index = (index + 1) % 4;
        }
        t.press(kButtons[index]);
    }
};

}  // namespace velora::testing
