#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/screens.h"
#include "app/screens/ui.h"
#include "community/community.h"
#include "community/feed_fetch.h"
#include "platform/link_opener.h"
#include "scene/names.h"
#include "shell/ad_manager.h"
#include "shell/butonlar.h"
#include "shell/do_not_destroy.h"
#include "shell/geri.h"

namespace velora::app {

namespace theme = ui::theme;

namespace {

constexpr float kMargin = 60;
constexpr float kWidth = ui::kCanvasWidth - 2 * kMargin;
constexpr float kButtonHeight = 78;
constexpr float kButtonGap = 18;
constexpr float kTitleBottom = 335;
constexpr float kFirstButton = 370;

// The title upright above the buttons, or on its side beside them, each
// part centred in the height it has.
ui::Flow menuFlow(float buttonsBottom) {
    using ui::Pane;
    const float between = (kTitleBottom + kFirstButton) / 2;
    return ui::Flow({{0, 110, 1, Pane::First},
                     {110, kTitleBottom, 0, Pane::First},
                     {kTitleBottom, between, 1, Pane::First},
                     {between, kFirstButton, 1, Pane::Second},
                     {kFirstButton, buttonsBottom, 0, Pane::Second},
                     {buttonsBottom, ui::kCanvasHeight, 1, Pane::Second}});
}

// Root objects, so that marking them persistent keeps only them: the
// advertising manager must be there when a game ends, with the overlay its
// advertisements show on, and the tap must be heard across the screen change
// that its own button asked for.
void buildPersistentObjects(platform::Engine& engine, const ScreenContext& context) {
    // The object is created even without an advertising service, so its name can be found either
    // way. The two checks are independent: a display without a service still gets its overlay.
    platform::Object& manager = engine.create(scene::kAdManager);
    if (context.ads != nullptr) {
        manager.add<shell::ADManager>(*context.ads, context.adAppKey);
    }
    manager.add<shell::DoNotDestroy>();
    if (context.adDisplay != nullptr) {
        // The overlay's component and panel hang on the manager, so they are kept along with it.
        buildAdOverlay(engine, manager, *context.adDisplay);
    }

    platform::Object& tap = engine.create(scene::kTap);
    tap.add<platform::Sound>(platform::SoundClip::Tap);
    tap.add<shell::DoNotDestroy>();
}

// The about panel covers the menu; while it is open the buttons under it
// take no presses.
struct About {
    // Null until buildAboutPanel sets it; open() and close() use it unchecked, so neither may run
    // before that.
    platform::Panel* panel = nullptr;
    // Has to hold the menu's buttons, since one left out would still take presses under the open
    // panel. The panel's own close button must stay out, or the panel could not be closed.
    std::vector<platform::Button*> covered;

    void open() {
        panel->setActive(true);
        for (platform::Button* button : covered) {
            button->setInteractable(false);
        }
    }
    // Switches the covered buttons on without regard to their state before open(), so a button
    // disabled for some other reason would come back enabled.
    void close() {
        panel->setActive(false);
        for (platform::Button* button : covered) {
            button->setInteractable(true);
        }
    }
};

// Where the game's source is published, as its licence asks.
constexpr const char* kSourceAddress = "https://git.velora.example/velora/velora-quiz";

// What each build is made with: the desktop's libraries, or the browser's,
// which draws and fetches with the browser's own and shows its fonts.
std::string credits(BuildKind build) {
    const std::string developers = "Emeği geçenler: Velora quiz geliştiricileri. ";
    if (build == BuildKind::Browser) {
        return developers +
               "Emscripten'in C ve C++ kütüphaneleri ve nlohmann/json ile yapıldı; "
               "yazıları tarayıcının yazı tipleriyle gösterir.";
    }
    return developers +
           "SDL2, SDL_ttf, SDL_mixer, libcurl, OpenSSL, nlohmann/json ve DejaVu "
           "yazı tipleriyle yapıldı.";
}

// A scrim over the whole menu and the card on it, below the title and its
// lines, so that it cuts through none of them.
void buildAboutPanel(platform::Engine& engine, platform::Object& root, const ScreenContext& context,
                     shell::butonlar& navigation, const std::shared_ptr<About>& about) {
    constexpr platform::Rect kCard{30, 345, ui::kCanvasWidth - 60, 595};
    constexpr float kLeft = kCard.x + 24;
    constexpr float kInner = kCard.w - 48;
    about->panel = &ui::panel(engine, &root, "hakkindaPanel",
                              {0, 0, ui::kCanvasWidth, ui::kCanvasHeight}, theme::kScrim);
    platform::Object* panel = &about->panel->object();
    // One card, in the middle of any canvas.
    ui::layoutOf(root).use(*panel, ui::Flow({{0, kCard.y, 1},
                                             {kCard.y, kCard.y + kCard.h},
                                             {kCard.y + kCard.h, ui::kCanvasHeight, 1}}));
    ui::image(engine, panel, "hakkindaKart", kCard, theme::kPanel, ui::kCardRadius);
    struct Line {
        const char* name;
        float height;
        std::string text;
        platform::Color color;
        platform::TextStyle style;
    };
    const Line lines[] = {
        {"hakkindaBaslik", 46, "Hakkında", theme::kAccent, {.size = 34, .bold = true}},
        {"surum", 30, "Sürüm " + context.version, theme::kText, {.size = 22}},
        {"emek",
         62,
         "Velora hayranları için hazırlanmış bir bilgi yarışması. Sorular dizinin üç "
         "sezonundan.",
         theme::kText,
         {.size = 20}},
        {"lisans",
         84,
         "Özgür yazılımdır: GNU Genel Kamu Lisansı'nın 3. sürümü ya da (seçiminize göre) daha "
         "sonraki bir sürümü koşullarıyla dağıtılır (GPL-3.0-or-later). Hiçbir garantisi yoktur.",
         theme::kText,
         {.size = 18}},
        {"emegiGecenler", 62, credits(context.build), theme::kMutedText, {.size = 18}},
    };
    const Line after[] = {
        {"kurgu",
         50,
         "Velora kurgusal bir dizidir; bütün adlar uydurmadır.",
         theme::kMutedText,
         {.size = 18}},
    };
    float y = kCard.y + 20;
    for (const Line& line : lines) {
        ui::label(engine, panel, line.name, {kLeft, y, kInner, line.height}, line.text, line.color,
                  line.style);
        y += line.height + 8;
    }
    // The address is a link: pressed, it opens where the links go. A button
    // with no face, so it reads as text in the link's colour.
    constexpr float kLinkHeight = ui::kTargetHeight;
    ui::button(
        engine, panel, "kaynak", {kLeft, y, kInner, kLinkHeight},
        std::string("Kaynak kodu: ") + kSourceAddress,
        [&engine, &navigation] {
            if (platform::LinkOpener* links = engine.links()) {
                links->open(kSourceAddress);
            }
            navigation.tapSound();
        },
        platform::Color{0, 0, 0, 0}, theme::kAccent, 18);
    y += kLinkHeight + 8;
    for (const Line& line : after) {
        ui::label(engine, panel, line.name, {kLeft, y, kInner, line.height}, line.text, line.color,
                  line.style);
        y += line.height + 8;
    }
    ui::button(
        engine, panel, "hakkindaKapat",
        {140, kCard.y + kCard.h - 80, ui::kCanvasWidth - 280, ui::kTargetHeight}, "Kapat",
        [&navigation, about] {
            about->close();
            navigation.tapSound();
        },
        theme::kSurface, theme::kText);
}

// The community game's button beside the start button, shown once the
// server is known to serve its feed: the two then share the start button's
// row. Until enough questions are published it says how many there are.
void buildCommunityEntry(platform::Engine& engine, platform::Object& root,
                         const ScreenContext& context, shell::butonlar& navigation,
                         platform::Object& start, const std::shared_ptr<About>& about) {
    community::Community* community = context.community;
    const platform::Rect whole = start.rect;
    constexpr float kBetween = 12;
    const float half = (whole.w - kBetween) / 2;
    const platform::Rect left{whole.x, whole.y, half, whole.h};
    const platform::Rect right{whole.x + half + kBetween, whole.y, half, whole.h};
    auto parts = ui::button(
        engine, &root, "topluluk", right, "Topluluk Soruları",
        [community, &navigation] {
            if (community->published.open()) {
                community->nextGame = community::Questions::Published;
                navigation.basla();
            } else {
                navigation.tapSound();
            }
        },
        theme::kAccent, theme::kInk, 26);
    parts.object.setActive(false);
    about->covered.push_back(&parts.button);
    platform::Object* shown = &parts.object;
    platform::Button* button = &parts.button;
    platform::TextLabel* caption = &parts.caption;
    root.add<community::FeedFetch>(
        *community, context.server.baseUrl,
        [community, shown, button, caption, &root, &start, whole, left] {
            const community::PublishedQuestions& published = community->published;
            const bool offered = published.serverHasFeed();
            shown->setActive(offered);
            ui::layoutOf(root).redesign(start, offered ? left : whole);
            button->setDimmed(!published.open());
            caption->setText(
                published.open()
                    ? std::string("Topluluk Soruları")
                    : "Topluluk Soruları\n" + std::to_string(published.questions().size()) + "/" +
                          std::to_string(community::PublishedQuestions::kQuestionsToOpen) +
                          " soru yayında");
        });
}

}  // namespace

void buildMenuScreen(platform::Engine& engine, const ScreenContext& context) {
    buildPersistentObjects(engine, context);

    struct Entry {
        const char* name;
        const char* caption;
        void (shell::butonlar::*operation)();
        bool primary;
    };
    const Entry entries[] = {
        {"basla", "Oyuna Başla", &shell::butonlar::basla, true},
        {"Yuksekskorlar", "Yüksek Skorlar", &shell::butonlar::Yuksekskorlar, false},
        {"oner", "Soru Öner", &shell::butonlar::oner, false},
        {"playstore", "Bizi Değerlendir", &shell::butonlar::playstore, false},
    };
    // The entries and the about button after them.
    const float buttons = static_cast<float>(std::size(entries) + 1);
    const float buttonsBottom = kFirstButton + buttons * kButtonHeight + (buttons - 1) * kButtonGap;
    platform::Object& root = ui::screenRoot(engine, "Menu", menuFlow(buttonsBottom));
    auto& navigation = root.add<shell::butonlar>(context.storeLink);
    root.add<shell::geri>();

    ui::label(engine, &root, "baslik", {0, 110, ui::kCanvasWidth, 120}, "VELORA", theme::kAccent,
              {.size = 92, .bold = true});
    ui::label(engine, &root, "altBaslik", {kMargin, 230, kWidth, 40}, "Dizi Bilgi Yarışması",
              theme::kText, {.size = 28});
    ui::label(engine, &root, "slogan", {kMargin, 275, kWidth, 60},
              "Akmercan'ın sırlarını ne kadar iyi biliyorsun?", theme::kMutedText, {.size = 22});

    auto about = std::make_shared<About>();
    platform::Object* start = nullptr;
    float y = kFirstButton;
    for (const Entry& entry : entries) {
        auto parts = ui::button(
            engine, &root, entry.name, {kMargin, y, kWidth, kButtonHeight}, entry.caption,
            [&navigation, operation = entry.operation] { (navigation.*operation)(); },
            entry.primary ? theme::kAccent : theme::kSurface,
            entry.primary ? theme::kInk : theme::kText, entry.primary ? 32 : 28);
        about->covered.push_back(&parts.button);
        if (entry.operation == &shell::butonlar::basla) {
            start = &parts.object;
        }
        y += kButtonHeight + kButtonGap;
    }
    if (context.community != nullptr && start != nullptr) {
        buildCommunityEntry(engine, root, context, navigation, *start, about);
    }
    auto info = ui::button(
        engine, &root, "hakkinda", {kMargin, y, kWidth, kButtonHeight}, "Hakkında",
        [&navigation, about] {
            navigation.hakkinda();
            about->open();
        },
        theme::kSurface, theme::kText, 28);
    about->covered.push_back(&info.button);

    // Last, so that it is drawn above the menu.
    buildAboutPanel(engine, root, context, navigation, about);
}

}  // namespace velora::app
