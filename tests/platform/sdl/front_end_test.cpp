/*
 * Drives an SdlFrontEnd with made-up SDL events and checks what reaches the widgets. The fixture's
 * helpers queue events with SDL_PushEvent, and nothing comes of them until frame() runs one step,
 * which reads the queue and updates the engine. Results come back through pressed_, where the
 * buttons write their names, through backs_ and through the texts of the fields. Several tests
 * walk a table of cases on one front end, so focus, text and hidden objects carry over from case
 * to case and the cases must keep their order.
 */
#include "platform/sdl/front_end.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/widgets.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// Notes whether the back key was down in each frame.
class BackWatch : public Component {
  public:
    // The vector is the test's own and is written through the reference. update() adds one entry a
    // step, so the length of the list is the number of steps the screen has lived through.
    explicit BackWatch(std::vector<bool>& seen) : seen_(seen) {}
    void update() override { seen_.push_back(engine().backKeyDown()); }

  private:
    std::vector<bool>& seen_;
};

// In bytes this is 51, 15, 33, as the pixel tests expect: 0.2 * 255 = 51, 0.06 * 255 = 15.3 and
// 0.13 * 255 = 33.15.
constexpr Color kBackground{0.2f, 0.06f, 0.13f, 1};

// A small screen: two answer buttons, a send button, a name field, a
// read-only field, and a red square for the screenshot. Above them an
// overlay that starts hidden, made first as a persistent one would be, with
// a button of its own at the top left.
class FrontEndTest : public ::testing::Test {
  protected:
    // The builder fills cover_, nick_, locked_ and surname_ while loadNow(0) runs, so they can be
    // used as soon as this returns. The front end is opened last, on an engine that already has
    // its screen.
    void SetUp() override {
        testing::useHeadlessDrivers();
        t_.engine.registerScreen(0, [this](Engine& e) {
            Object& cover = e.create("cover");
            cover.rect = {0, 0, 540, 960};
            // Creation order alone would put the cover under root, which is made later. The layer
            // is what lifts it above.
            cover.setLayer(Layer::Overlay);
            cover.add<Panel>(Color{0, 0, 0, 0.8f});
            cover.setActive(false);
            cover_ = &cover;
            addButton(e, cover, "kapat", {0, 0, 30, 30});
            Object& root = e.create("root");
            root.rect = {0, 0, 540, 960};
            root.add<Image>(kBackground);
            root.add<BackWatch>(backs_);
            addButton(e, root, "buta", {40, 100, 460, 100});
            addButton(e, root, "butb", {40, 220, 460, 100});
            addButton(e, root, "gonder", {40, 340, 460, 80});
            addButton(e, root, "oner", {40, 440, 460, 80});
            Object& nick = e.create("nick", &root);
            nick.rect = {40, 560, 460, 60};
            // The 5 limits what a player types, counted in letters and not bytes. The longest text
            // a case types into it in Turkish letters, "Ağıİy", takes eight bytes.
            nick_ = &nick.add<TextInput>("Adını yaz", 5);
            Object& locked = e.create("locked", &root);
            locked.rect = {40, 640, 460, 60};
            locked_ = &locked.add<TextInput>();
            locked_->setReadOnly(true);
            Object& surname = e.create("soyad", &root);
            surname.rect = {40, 720, 460, 60};
            surname_ = &surname.add<TextInput>();
            Object& square = e.create("square", &root);
            // The square's middle is (50, 910), the point the screenshot test reads.
            square.rect = {0, 860, 100, 100};
            square.add<Image>(kRed);
        });
        t_.engine.loadNow(0);
        FrontEndOptions options;
        // A key is named as a string and gets a list of button names, tried in order until one can
        // take the press. Return has two so that the fallback can be tested, and the last entry
        // has a key name that does not exist, to provoke the log message.
        options.keys = {{"1", {"buta"}},
                        {"B", {"butb"}},
                        {"Return", {"gonder", "oner"}},
                        {"K", {"kapat"}},
                        {"No Such Key", {"buta"}}};
        std::string error;
        frontEnd_ = SdlFrontEnd::open(t_.engine, options, error);
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs with a
        // null frontEnd_.
        ASSERT_NE(frontEnd_, nullptr) << error;
    }

    void addButton(Engine& e, Object& root, const char* name, Rect rect) {
        Object& object = e.create(name, &root);
        object.rect = rect;
        // The lambda keeps the pointer and not the characters, so name must outlive the button.
        // The callers pass string literals.
        object.add<Button>([this, name] { pressed_.push_back(name); }, kWhite);
        object.add<TextLabel>(name, kBlack);
    }

    // SDL copies the event into its queue, so a local one will do. It returns 1 when the event was
    // queued and 0 when a filter dropped it. The ASSERT leaves just this helper: the test goes on,
    // marked as failed.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // The coordinates are used as canvas coordinates, so a point can be checked against the rects
    // in SetUp: (100, 590) lies in nick, which spans 560 to 620 downwards.
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(event);
    }
    static void click(int x, int y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    // SDL gives touches as fractions of the window, not as pixels, so canvas coordinates are
    // divided by the canvas size: y = 250 is sent as 250 / 960, about 0.26. The id tells one
    // finger from another.
    static void finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x / 540;
        event.tfinger.y = y / 960;
        push(event);
    }
    // A repeat other than 0 marks the event as one the keyboard sends while a key is held. No
    // key-up follows, and no text either: a typed letter needs type() as well.
    static void key(SDL_Keycode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        event.key.state = SDL_PRESSED;
        push(event);
    }
    static void type(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event holds its text in a small fixed array. A longer text would be cut there, by
        // bytes, so keep the texts short.
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        push(event);
    }
    // Handles whatever has been queued since the last call as one frame, a sixtieth of a second
    // long.
    void frame() { frontEnd_->step(1.0 / 60); }

    velora::testing::TestEngine t_;
    // Declared after t_ and so destroyed before it: the front end goes while the engine it was
    // opened on still exists.
    std::unique_ptr<SdlFrontEnd> frontEnd_;
    std::vector<std::string> pressed_;
    std::vector<bool> backs_;
    Object* cover_ = nullptr;
    TextInput* nick_ = nullptr;
    TextInput* locked_ = nullptr;
    TextInput* surname_ = nullptr;
};

// A press counts when the button goes down and comes up on the same widget. The two half cases
// show that neither the down nor the up is enough by itself.
TEST_F(FrontEndTest, PressesButtonsOnReleaseInsideThem) {
    struct Case {
        const char* what;
        std::function<void()> events;
        std::vector<std::string> pressed;
    };
    // The points follow from the rects in SetUp: y = 150 is in buta (100 to 200), y = 250 is in
    // butb (220 to 320), and x = 10 or 20 is left of both, on the background.
    const Case cases[] = {
        {"a click", [] { click(100, 150); }, {"buta"}},
        {"released on another button",
         [] {
             mouse(SDL_MOUSEBUTTONDOWN, 100, 150);
             mouse(SDL_MOUSEBUTTONUP, 100, 250);
         },
         {}},
        {"pressed outside, released inside",
         [] {
             mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
             mouse(SDL_MOUSEBUTTONUP, 100, 150);
         },
         {}},
        {"a tap",
         [] {
             finger(SDL_FINGERDOWN, 100, 250);
             finger(SDL_FINGERUP, 100, 250);
         },
         {"butb"}},
        {"a second finger is ignored",
         [] {
             // Finger 1 holds butb while finger 2 taps buta. The second finger neither presses
             // buta nor upsets the first one's press, so butb alone is reported when finger 1
             // lifts.
             finger(SDL_FINGERDOWN, 100, 250, 1);
             finger(SDL_FINGERDOWN, 100, 150, 2);
             finger(SDL_FINGERUP, 100, 150, 2);
             finger(SDL_FINGERUP, 100, 250, 1);
         },
         {"butb"}},
        {"a click on the background", [] { click(20, 20); }, {}},
    };
    for (const Case& c : cases) {
        pressed_.clear();
        c.events();
        frame();
        EXPECT_EQ(pressed_, c.pressed) << c.what;
    }
}

// A shortcut passes over buttons that are hidden or not interactable, and gives way to typing
// while a field has the focus, except for Return.
TEST_F(FrontEndTest, ShortcutKeysPressTheFirstLiveButtonOfTheirList) {
    // The unknown key name is reported when the front end opens and does no harm to the other
    // shortcuts, which the cases below use.
    EXPECT_TRUE(t_.logged.contains("Key map: no key named \"No Such Key\"; that shortcut is off"));
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::function<void()> events;
        std::vector<std::string> pressed;
    };
    Object* send = t_.engine.find("gonder");
    Button* first = t_.engine.find("buta")->get<Button>();
    // What a setup changes lasts: buta is turned off in the fourth case and on again in the fifth,
    // gonder is hidden in the sixth and shown in the seventh. The focus won by the click in the
    // seventh is what the last case relies on.
    const Case cases[] = {
        {"a digit", [] {}, [] { key(SDLK_1); }, {"buta"}},
        {"a letter", [] {}, [] { key(SDLK_b); }, {"butb"}},
        {"a held key repeats nothing", [] {}, [] { key(SDLK_1, KMOD_NONE, 1); }, {}},
        {"not while the button is not interactable",
         [=] { first->setInteractable(false); },
         [] { key(SDLK_1); },
         {}},
        {"Return goes to the first active button",
         [=] { first->setInteractable(true); },
         [] { key(SDLK_RETURN); },
         {"gonder"}},
        {"or the next one when that is hidden",
         [=] { send->setActive(false); },
         [] { key(SDLK_RETURN); },
         {"oner"}},
        {"a focused field takes the typing keys",
         [=] { send->setActive(true); },
         [] {
             // With the focus in nick, 1 and B are letters to type and not shortcuts. These are
             // key events without text, so the field stays empty too.
             click(100, 590);
             key(SDLK_1);
             key(SDLK_b);
         },
         {}},
        {"but Return still sends", [] {}, [] { key(SDLK_RETURN); }, {"gonder"}},
    };
    for (const Case& c : cases) {
        c.setup();
        pressed_.clear();
        c.events();
        frame();
        EXPECT_EQ(pressed_, c.pressed) << c.what;
    }
}

TEST_F(FrontEndTest, EscapeOrAPhonesBackButtonIsTheBackKeyForOneFrame) {
    key(SDLK_ESCAPE);
    frame();
    frame();
    key(SDLK_ESCAPE, KMOD_NONE, 1);
    frame();
    key(SDLK_AC_BACK);
    frame();
    // One entry a frame: Escape, then a frame without events, then Escape repeating because it is
    // held, then the phone's back key. The back key does not stay down in the second frame, and a
    // repeat does not count as a new press.
    EXPECT_EQ(backs_, (std::vector<bool>{true, false, false, true}));
}

TEST_F(FrontEndTest, TypesIntoTheFocusedFieldWithinItsLimit) {
    struct Case {
        const char* what;
        std::function<void()> events;
        std::string text;
    };
    // The text is built up from case to case, and the caret with it. After "Ay", Left puts the
    // caret between the letters, so "ğ" gives "Ağy" with the caret behind the ğ. Of the four
    // letters typed next two fit, which makes "Ağıİy".
    const Case cases[] = {
        {"nothing before a field is focused", [] { type("x"); }, ""},
        {"typing after a click on the field",
         [] {
             click(100, 590);
             type("Ayşe");
         },
         "Ayşe"},
        {"backspace removes one letter", [] { key(SDLK_BACKSPACE); }, "Ayş"},
        {"a held backspace repeats", [] { key(SDLK_BACKSPACE, KMOD_NONE, 1); }, "Ay"},
        {"the caret moves by letters",
         [] {
             key(SDLK_LEFT);
             type("ğ");
         },
         "Ağy"},
        {"the limit is five letters", [] { type("ıİöÖ"); }, "Ağıİy"},
        {"a click elsewhere ends the typing",
         [] {
             click(20, 20);
             type("z");
         },
         "Ağıİy"},
    };
    for (const Case& c : cases) {
        c.events();
        frame();
        EXPECT_EQ(nick_->text(), c.text) << c.what;
    }
}

TEST_F(FrontEndTest, PastesOneLineAndIgnoresReadOnlyFields) {
    ASSERT_EQ(SDL_SetClipboardText("Ça\nğla"), 0) << SDL_GetError();
    click(100, 590);
    key(SDLK_v, KMOD_LCTRL);
    frame();
    // The line break becomes a space, since the field has one line. That gives six letters, "Ça
    // ğla", and the limit of five cuts the last one.
    EXPECT_EQ(nick_->text(), "Ça ğl");

    // The click is in the read-only field (640 to 700). It takes the focus from nick, so neither
    // the typed letter nor the paste ends up in either of them.
    click(100, 670);
    type("x");
    key(SDLK_v, KMOD_LCTRL);
    frame();
    EXPECT_EQ(locked_->text(), "");
    EXPECT_EQ(nick_->text(), "Ça ğl");
}

TEST_F(FrontEndTest, TabMovesOverTheButtonsAndTheFieldsThatTakeTyping) {
    struct Case {
        const char* what;
        std::function<void()> events;
        std::vector<std::string> pressed;
        std::string nick;
        std::string surname;
    };
    // The order of focus is buta, butb, gonder, oner, nick, soyad and then buta again. The
    // read-only field is left out, and so is kapat, whose overlay is hidden.
    const Case cases[] = {
        {"Tab with nothing focused goes to the first button",
         [] {
             key(SDLK_TAB);
             // Return is also the shortcut of gonder, but a focused button comes first.
             key(SDLK_RETURN);
         },
         {"buta"},
         "",
         ""},
        {"four more reach the first field, past the other buttons",
         [] {
             // From buta the four steps are butb, gonder, oner and nick.
             for (int i = 0; i < 4; ++i) {
                 key(SDLK_TAB);
             }
             type("Can");
         },
         {},
         "Can",
         ""},
        {"then past the read-only field to the next",
         [] {
             key(SDLK_TAB);
             type("Er");
         },
         {},
         "Can",
         "Er"},
        {"and round to the first button again",
         [] {
             key(SDLK_TAB);
             // The focus is on a button by now, so the text goes nowhere. Both fields keep what
             // they had.
             type("!");
             key(SDLK_SPACE);
         },
         {"buta"},
         "Can",
         "Er"},
        {"Shift+Tab goes back",
         [] {
             // Going back from the first button wraps round to the last field, where typing goes
             // on at the end: "Er" becomes "Erk".
             key(SDLK_TAB, KMOD_LSHIFT);
             type("k");
         },
         {},
         "Can",
         "Erk"},
    };
    for (const Case& c : cases) {
        pressed_.clear();
        c.events();
        frame();
        EXPECT_EQ(pressed_, c.pressed) << c.what;
        EXPECT_EQ(nick_->text(), c.nick) << c.what;
        EXPECT_EQ(surname_->text(), c.surname) << c.what;
    }
}

TEST_F(FrontEndTest, TheArrowsMoveTheFocusAndEnterOrSpacePressesTheFocusedButton) {
    Button* second = t_.engine.find("butb")->get<Button>();
    struct Case {
        const char* what;
        std::function<void()> events;
        std::vector<std::string> pressed;
    };
    // The focus through the cases: Down twice ends on butb, Up, Right and Left end on buta, and
    // the click clears it. Two more Downs bring it to butb, which is then turned off.
    const Case cases[] = {
        {"Down from nothing to the first, and on",
         [] {
             key(SDLK_DOWN);
             key(SDLK_DOWN);
             key(SDLK_RETURN);
         },
         {"butb"}},
        {"Space presses too, a held one once",
         [] {
             key(SDLK_SPACE);
             key(SDLK_SPACE, KMOD_NONE, 1);
         },
         {"butb"}},
        {"Up and Left go back, Right forward",
         [] {
             key(SDLK_UP);
             key(SDLK_RIGHT);
             key(SDLK_LEFT);
             key(SDLK_KP_ENTER);
         },
         {"buta"}},
        {"a click ends the focus: Return is the shortcut again",
         [] {
             click(20, 20);
             key(SDLK_RETURN);
         },
         {"gonder"}},
        {"a focused button that stops taking presses is passed by",
         [] {
             key(SDLK_DOWN);
             key(SDLK_DOWN);
         },
         {}},
        {"so Return is the shortcut again, and Down goes on from it",
         [=] {
             // This takes effect at once, while the keys wait for frame(), so butb is already off
             // when Return is read. Return then falls to its shortcut, gonder. Down still starts
             // from butb's place and reaches gonder, which Space presses: gonder twice.
             second->setInteractable(false);
             key(SDLK_RETURN);
             key(SDLK_DOWN);
             key(SDLK_SPACE);
         },
         {"gonder", "gonder"}},
        {"Down leaves a field for the next control",
         [] {
             click(100, 590);
             // From nick the next control that takes input is soyad, past the read-only field. The
             // check after the loop finds the "x" there.
             key(SDLK_DOWN);
             type("x");
         },
         {}},
    };
    for (const Case& c : cases) {
        pressed_.clear();
        c.events();
        frame();
        EXPECT_EQ(pressed_, c.pressed) << c.what;
    }
    EXPECT_EQ(surname_->text(), "x");
}

TEST_F(FrontEndTest, TheFocusedButtonIsRinged) {
    const velora::testing::TempDir folder("velora-ring");
    const std::filesystem::path path = folder.path() / "ring.png";
    auto ringPixel = [&] {
        std::string error;
        EXPECT_TRUE(frontEnd_->screenshot(path.string(), error)) << error;
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        // A fixed format of three bytes a pixel, red first, whatever format the PNG was loaded in.
        // The offset below counts on it.
        SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        // Left of buta, on the ring's line.
        const auto* p = static_cast<const Uint8*>(image->pixels) + 150 * image->pitch + 35 * 3;
        std::vector<int> rgb{p[0], p[1], p[2]};
        SDL_FreeSurface(image);
        return rgb;
    };
    frame();
    // The point (35, 150) is five pixels left of buta, whose rect starts at x = 40, and halfway
    // down its height. Without the focus it must show root's colour, which proves that the white
    // seen later comes from the ring.
    EXPECT_EQ(ringPixel(), (std::vector<int>{51, 15, 33})) << "the background, with no focus";
    key(SDLK_TAB);
    frame();
    EXPECT_EQ(ringPixel(), (std::vector<int>{255, 255, 255})) << "the theme's focus ring";
}

TEST_F(FrontEndTest, CtrlQQuits) {
    key(SDLK_q);
    frame();
    EXPECT_FALSE(frontEnd_->quitRequested());
    key(SDLK_q, KMOD_LCTRL);
    frame();
    EXPECT_TRUE(frontEnd_->quitRequested());
}

TEST_F(FrontEndTest, TypingIsNotLostWhenTheFocusMovesWithinAFrame) {
    std::string sent;
    // Reads the field at the moment of the press, so the test can tell whether the edits of the
    // same frame had been applied by then.
    t_.engine.find("gonder")->get<Button>()->setOnPress([&] { sent = nick_->text(); });
    // The focus goes from nick to soyad and back before the one frame() below. Each text must go
    // to the field focused when it was typed, and the final click, inside gonder (340 to 420),
    // must come after them.
    click(100, 590);
    type("Ada");
    key(SDLK_TAB);
    type("Su");
    click(100, 590);
    type("!");
    click(100, 380);
    frame();
    EXPECT_EQ(nick_->text(), "Ada!");
    EXPECT_EQ(surname_->text(), "Su");
    EXPECT_EQ(sent, "Ada!") << "the press sees the text typed before it";
}

TEST_F(FrontEndTest, FollowsTextTheGameSetsAndFieldsThatGo) {
    click(100, 590);
    type("ab");
    frame();
    // Six letters, one over the limit. The limit stops typing but does not shorten what the game
    // has set, so the "!" is refused and the six letters stay.
    nick_->setText("Zeynep");
    type("!");
    frame();
    EXPECT_EQ(nick_->text(), "Zeynep") << "a text past the limit keeps its length";
    nick_->setText("Can");
    type("!");
    frame();
    EXPECT_EQ(nick_->text(), "Can!") << "typing goes on at the end of the game's text";

    // The field is destroyed while it has the focus, and the keys that follow have nowhere to go.
    // nick_ must not be used from here on.
    t_.engine.destroy(*t_.engine.find("nick"));
    type("x");
    key(SDLK_BACKSPACE);
    frame();
    frame();
    EXPECT_EQ(t_.engine.find("nick"), nullptr);
}

TEST_F(FrontEndTest, AnOverlayTakesTheInputFromEverythingBeneathIt) {
    // Focuses nick before the overlay appears, so the first case shows that a field focused
    // earlier loses the typing as well.
    click(100, 590);
    frame();
    cover_->setActive(true);
    struct Case {
        const char* what;
        std::function<void()> events;
        std::vector<std::string> pressed;
        std::string nick;
    };
    // The cover fills the canvas, so (100, 150) is over buta but lands on the cover. (10, 10) is
    // inside kapat, which is a child of the cover and keeps its click and its shortcut.
    const Case cases[] = {
        {"typing does not reach the field beneath", [] { type("x"); }, {}, ""},
        {"nor a shortcut of a button beneath", [] { key(SDLK_1); }, {}, ""},
        {"nor Tab", [] { key(SDLK_TAB); }, {}, ""},
        {"a click beneath lands on the overlay", [] { click(100, 150); }, {}, ""},
        {"its own button takes a click", [] { click(10, 10); }, {"kapat"}, ""},
        {"and its shortcut", [] { key(SDLK_k); }, {"kapat"}, ""},
    };
    for (const Case& c : cases) {
        pressed_.clear();
        c.events();
        frame();
        EXPECT_EQ(pressed_, c.pressed) << c.what;
        EXPECT_EQ(nick_->text(), c.nick) << c.what;
    }

    cover_->setActive(false);
    pressed_.clear();
    click(100, 150);
    key(SDLK_k);
    frame();
    // Both go the other way now: the click reaches buta, and K does nothing because its button is
    // hidden with the cover.
    EXPECT_EQ(pressed_, std::vector<std::string>{"buta"}) << "with the overlay gone";
}

TEST_F(FrontEndTest, SavesTheScreenAsAPngOfTheCanvasSize) {
    const velora::testing::TempDir folder("velora-shot");
    const std::filesystem::path path = folder.path() / "shot.png";
    frame();
    std::string error;
    ASSERT_TRUE(frontEnd_->screenshot(path.string(), error)) << error;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 540);
    EXPECT_EQ(image->h, 960);
    auto pixel = [&](int x, int y) {
        // The pitch is the length of a row in bytes and may be more than w * 3. The lambda reads
        // the surface itself, so it must not be called after the surface is freed.
        const auto* p = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(50, 910), (std::vector<int>{255, 0, 0})) << "the red square";
    // (270, 800) is below soyad, which ends at y = 780, and right of the red square, so nothing
    // covers root there.
    EXPECT_EQ(pixel(270, 800), (std::vector<int>{51, 15, 33})) << "the background";
    SDL_FreeSurface(image);
    std::filesystem::remove(path);

    EXPECT_FALSE(frontEnd_->screenshot("/no/such/folder/shot.png", error));
    EXPECT_NE(error.find("PNG"), std::string::npos) << error;
}

TEST_F(FrontEndTest, RunEndsWhenTheWindowCloses) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before run(), which keeps stepping until a quit is requested. Without this event the
    // call would not return.
    push(quit);
    frontEnd_->run();
    EXPECT_TRUE(frontEnd_->quitRequested());
}

}  // namespace
}  // namespace velora::platform::sdl
