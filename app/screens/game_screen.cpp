#include <array>
#include <string>
#include <vector>

#include "app/looks/answer_mark.h"
#include "app/looks/clock_warning.h"
#include "app/looks/count_up.h"
#include "app/looks/missing_field_mark.h"
#include "app/looks/slide_in.h"
#include "app/notes/player_notes.h"
#include "app/screens/screens.h"
#include "app/screens/ui.h"
#include "community/community.h"
#include "game/oyun.h"
#include "game/topluluk.h"
#include "protocol/endpoints.h"
#include "protocol/limits.h"
#include "scene/names.h"
#include "shell/butonlar.h"
#include "shell/geri.h"
#include "shell/video_offer_look.h"

namespace velora::app {

using platform::Align;
using platform::Rect;
using platform::TextStyle;
namespace theme = ui::theme;

namespace {

constexpr float kMargin = 30;
constexpr float kWidth = ui::kCanvasWidth - 2 * kMargin;
constexpr double kCountSeconds = 0.6;

// What differs between two answer cards: object names, letter, and the game method that a press
// calls.
struct AnswerSlot {
    const char* button;
    const char* label;
    const char* letter;
    void (game::oyun::*handler)();
};

// The order is that of the cards from top to bottom, and index i must also match the labels and
// buttons arrays in buildAnswers. A row moved here alone would put one option's text on a card
// that answers with another.
constexpr std::array<AnswerSlot, 4> kAnswers = {{
    {scene::kAnswerButtons[0], "a", "A", &game::oyun::asikki},
    {scene::kAnswerButtons[1], "b", "B", &game::oyun::bsikki},
    {scene::kAnswerButtons[2], "c", "C", &game::oyun::csikki},
    {scene::kAnswerButtons[3], "d", "D", &game::oyun::dsikki},
}};

constexpr float kFirstAnswerY = 440;
constexpr float kAnswerHeight = 104;
constexpr float kAnswerGap = 14;

// The score and the clock over the question, which takes what height there
// is; the answers below it upright, beside it on a canvas on its side, each
// card keeping its height while the gaps between them grow.
ui::Flow gameFlow() {
    using ui::Pane;
    std::vector<ui::Band> bands{{0, 150, 0, Pane::First},
                                {150, 425, 2, Pane::First},
                                {425, kFirstAnswerY, 1, Pane::Second}};
    for (std::size_t i = 0; i < kAnswers.size(); ++i) {
        const float top = kFirstAnswerY + static_cast<float>(i) * (kAnswerHeight + kAnswerGap);
        bands.push_back({top, top + kAnswerHeight, 0, Pane::Second});
        const float next =
            i + 1 < kAnswers.size() ? top + kAnswerHeight + kAnswerGap : ui::kCanvasHeight;
        bands.push_back(
            {top + kAnswerHeight, next, i + 1 < kAnswers.size() ? 0.5f : 1, Pane::Second});
    }
    return ui::Flow(std::move(bands));
}

// The end's card and the reward offer under it upright; the offer beside
// the card on a canvas on its side.
constexpr float kEndCardTop = 150;
constexpr float kEndCardBottom = 710;
constexpr float kOfferTop = 730;
constexpr float kOfferBottom = 930;
// The report's row, above the card where the room there grows; it keeps its
// height, and on a canvas on its side goes above the offer, so the card's
// column is as short as without it.
constexpr float kReportTop = 40;
constexpr float kReportBottom = kReportTop + ui::kTargetHeight;

ui::Flow endFlow(bool withReport) {
    using ui::Pane;
    std::vector<ui::Band> bands{{0, kEndCardTop, 1, Pane::First}};
    if (withReport) {
        bands = {{0, kReportTop, 0.5f, Pane::Second},
                 {kReportTop, kReportBottom, 0, Pane::Second},
                 {kReportBottom, kEndCardTop, 0.5f, Pane::Second}};
    }
    bands.insert(bands.end(), {{kEndCardTop, kEndCardBottom + 10, 0, Pane::First},
                               {kEndCardBottom + 10, kOfferTop, 1, Pane::Second},
                               {kOfferTop, kOfferBottom, 0, Pane::Second},
                               {kOfferBottom, ui::kCanvasHeight, 1, Pane::Second}});
    return ui::Flow(std::move(bands));
}

// The four answer cards, each with its letter, its option text and the
// marks of a result (a rim, a check or a cross in place of the letter),
// sliding in with each new question.
void buildAnswers(platform::Engine& engine, platform::Object& canvas, game::oyun& game) {
    constexpr float kRim = 3;
    constexpr float kMarkSize = 34;
    std::array<platform::TextLabel**, 4> labels = {&game.a, &game.b, &game.c, &game.d};
    std::array<platform::Button**, 4> buttons = {&game.buta, &game.butb, &game.butc, &game.butd};
    std::vector<std::vector<platform::Object*>> cards;
    for (std::size_t i = 0; i < kAnswers.size(); ++i) {
        const AnswerSlot& slot = kAnswers[i];
        const float y = kFirstAnswerY + static_cast<float>(i) * (kAnswerHeight + kAnswerGap);
        const Rect card{kMargin, y, kWidth, kAnswerHeight};
        const std::string letter = slot.letter;
        auto parts = ui::button(
            engine, &canvas, slot.button, card, "",
            [&game, handler = slot.handler] { (game.*handler)(); }, theme::kCard);
        // No question is open during the ready countdown.
        parts.button.setInteractable(false);
        *buttons[i] = &parts.button;
        const Rect letterBox{kMargin + 12, y + 12, 56, kAnswerHeight - 24};
        platform::Object& letterLabel =
            ui::label(engine, &parts.object, "harf" + letter, letterBox, slot.letter,
                      theme::kAccentDark, {.size = 34, .bold = true})
                .object();
        *labels[i] = &ui::label(engine, &parts.object, slot.label,
                                {kMargin + 76, y + 6, kWidth - 92, kAnswerHeight - 12}, "",
                                platform::kBlack, {.size = 26, .align = Align::Left});
        const Rect markBox{letterBox.x + (letterBox.w - kMarkSize) / 2,
                           letterBox.y + (letterBox.h - kMarkSize) / 2, kMarkSize, kMarkSize};
        platform::Object& check = ui::icon(engine, &parts.object, "dogruIsaret" + letter, markBox,
                                           platform::IconShape::Check, platform::kGreen, 6);
        platform::Object& cross = ui::icon(engine, &parts.object, "yanlisIsaret" + letter, markBox,
                                           platform::IconShape::Cross, platform::kRed, 6);
        // A ring on the card's edge, not a shape behind it: a judged card is
        // drawn dimmed against what lies beneath, which must stay the
        // background for its contrast.
        const Rect rim{card.x - kRim / 2, card.y - kRim / 2, card.w + kRim, card.h + kRim};
        platform::Object& rightRim =
            ui::icon(engine, &parts.object, "dogruCerceve" + letter, rim, platform::IconShape::Ring,
                     platform::kGreen, kRim, ui::kCardRadius + kRim / 2);
        platform::Object& wrongRim =
            ui::icon(engine, &parts.object, "yanlisCerceve" + letter, rim,
                     platform::IconShape::Ring, platform::kRed, kRim, ui::kCardRadius + kRim / 2);
        for (platform::Object* mark : {&rightRim, &wrongRim, &check, &cross}) {
            mark->setActive(false);
        }
        parts.object.add<looks::AnswerMark>(
            **labels[i], parts.button, theme::kCard, letterLabel,
            std::vector<looks::AnswerMark::Result>{
                {platform::kGreen, theme::kRightCard, {&rightRim, &check}},
                {platform::kRed, theme::kWrongCard, {&wrongRim, &cross}}});
        cards.push_back({&parts.object});
    }
    auto& slide = canvas.add<looks::SlideIn>(*game.soru, cards, looks::SlideIn::Timing{});
    ui::layoutOf(canvas).afterLayingOut([&slide] { slide.rest(); });
}

void buildEndPanel(platform::Engine& engine, platform::Object& canvas, game::oyun& game,
                   shell::butonlar& navigation, const ScreenContext& context) {
    // The end panel covers the whole game; its card leaves room below for the
    // reward offer, which is a panel of its own drawn above it.
    game.bitti = &ui::panel(engine, &canvas, "bitti", {0, 0, ui::kCanvasWidth, ui::kCanvasHeight},
                            {0.08f, 0.02f, 0.05f, 1});
    platform::Object* end = &game.bitti->object();
    ui::layoutOf(canvas).use(*end, endFlow(context.community != nullptr));
    ui::image(engine, end, "bittiKart",
              {kMargin, kEndCardTop, kWidth, kEndCardBottom - kEndCardTop}, theme::kPanel,
              ui::kCardRadius);
    ui::label(engine, end, "bittiBaslik", {kMargin, 175, kWidth, 50}, "Oyun Bitti", theme::kAccent,
              {.size = 38, .bold = true});
    ui::label(engine, end, "bittiPuanYazisi", {kMargin, 235, kWidth, 30}, "Puanın",
              theme::kMutedText, {.size = 22});
    game.bittipuan = &ui::label(engine, end, "bittipuan", {kMargin, 265, kWidth, 90}, "0",
                                theme::kText, {.size = 72, .bold = true});
    constexpr platform::Rect kName{kMargin + 30, 375, kWidth - 60, ui::kTargetHeight};
    platform::Object& nameRim = ui::fieldRim(engine, end, "nickEksik", kName, theme::kWarning);
    game.nick = &ui::input(engine, end, "nick", kName, "Adını yaz", protocol::kMaxNameLength);
    // The name sent is kept, so the leaderboard can mark it.
    game.gonder = &ui::button(engine, end, scene::kSendButton,
                              {kMargin + 30, 461, kWidth - 60, ui::kTargetHeight}, "Puanımı Gönder",
                              [&game, notes = context.notes] {
                                  if (notes != nullptr && !game.nick->text().empty()) {
                                      notes->setLastName(game.nick->text());
                                  }
                                  game.puangonder();
                              })
                       .button;
    game.durum = &ui::label(engine, end, "durum", {kMargin + 10, 540, kWidth - 20, 72},
                            "Adını yaz, puanını listeye gönder.", theme::kText, {.size = 22});
    canvas.add<looks::MissingFieldMark>(
        *game.durum, std::string(game::oyun::kNameMissing),
        std::vector<looks::MissingFieldMark::Field>{{game.nick, nullptr, &nameRim}},
        theme::kWarning);
    ui::button(
        engine, end, "geri", {kMargin + 30, 620, kWidth - 60, ui::kTargetHeight}, "Ana Menü",
        [&navigation] { navigation.geri(); }, theme::kSurface, theme::kText);
}

// Above the end panel's card, where it covers none of the panel's texts:
// the report control, and the reasons it opens in its place.
void buildReportControls(platform::Engine& engine, game::oyun& game) {
    platform::Object* end = &game.bitti->object();
    auto report = ui::button(
        engine, end, "bildir", {kMargin + 90, kReportTop, kWidth - 180, ui::kTargetHeight},
        "Bu soruyu bildir", [&game] { game.soruyuBildir(); }, theme::kSurface, theme::kText, 22);
    report.object.setActive(false);
    game.bildir = &report.button;
    game.bildirNedenleri =
        &ui::panel(engine, end, "bildirNedenleri", {kMargin, 4, kWidth, kReportBottom},
                   platform::Color{0, 0, 0, 0});
    platform::Object* reasons = &game.bildirNedenleri->object();
    ui::label(engine, reasons, "bildirBaslik", {kMargin, 8, kWidth, 28}, "Neden bildiriyorsun?",
              theme::kMutedText, {.size = 20});
    struct Reason {
        const char* name;
        const char* caption;
        std::string_view reason;
    };
    const Reason choices[] = {
        {"nedenYanlis", "Cevap yanlış", protocol::kWrongAnswerReason},
        {"nedenYazim", "Yazım hatası", protocol::kSpellingReason},
        {"nedenUygunsuz", "Uygunsuz", protocol::kInappropriateReason},
        {"nedenDiger", "Başka bir sorun", protocol::kOtherReason},
    };
    // One row of four, each a finger's height.
    constexpr float kReasonGap = 8;
    const auto count = static_cast<float>(std::size(choices));
    const float w = (kWidth - (count - 1) * kReasonGap) / count;
    for (std::size_t i = 0; i < std::size(choices); ++i) {
        const float x = kMargin + static_cast<float>(i) * (w + kReasonGap);
        ui::button(
            engine, reasons, choices[i].name, {x, kReportTop, w, ui::kTargetHeight},
            choices[i].caption, [&game, reason = choices[i].reason] { game.bildirNeden(reason); },
            theme::kSurface, theme::kText, 18);
    }
}

game::oyun& addController(platform::Object& canvas, const ScreenContext& context) {
    community::Community* community = context.community;
    if (community != nullptr && community->nextGame == community::Questions::Published) {
        // Chosen for this game alone: the next start is the built-in game
        // unless the community's button is pressed again.
        community->nextGame = community::Questions::BuiltIn;
        if (community->published.open()) {
            return canvas.add<game::topluluk>(context.server, *community);
        }
    }
    return canvas.add<game::oyun>(context.server, community);
}

void buildRewardPanel(platform::Engine& engine, platform::Object& canvas, game::oyun& game,
                      shell::butonlar& navigation, const ScreenContext& context) {
    game.odulEkran =
        &ui::panel(engine, &canvas, "odulEkran",
                   {kMargin, kOfferTop, kWidth, kOfferBottom - kOfferTop}, theme::kSurface);
    platform::Object* offer = &game.odulEkran->object();
    ui::layoutOf(canvas).use(*offer, endFlow(context.community != nullptr));
    ui::label(engine, offer, "odulYazisi", {kMargin + 10, 745, kWidth - 20, 70},
              "Bir video izle, kaldığın yerden devam et!", theme::kText, {.size = 24});
    auto prize = ui::button(engine, offer, "PrizeButton", {kMargin + 30, 830, kWidth - 60, 76},
                            "Videoyu İzle", [&navigation] { navigation.PrizeButton(); });
    prize.object.add<shell::VideoOfferLook>(context.adDisplay, prize.button);
}

}  // namespace

void buildGameScreen(platform::Engine& engine, const ScreenContext& context) {
    platform::Object& canvas = ui::screenRoot(engine, scene::kCanvas, gameFlow());
    game::oyun& game = addController(canvas, context);
    auto& navigation = canvas.add<shell::butonlar>(context.storeLink);
    canvas.add<shell::geri>();

    ui::label(engine, &canvas, "puanBaslik", {kMargin, 24, 160, 26}, "PUAN", theme::kMutedText,
              {.size = 20, .align = Align::Left, .bold = true});
    game.puanText = &ui::label(engine, &canvas, "puanText", {kMargin, 48, 200, 56}, "0",
                               theme::kText, {.size = 48, .align = Align::Left, .bold = true});
    game.artipuanText = &ui::label(engine, &canvas, "artipuanText", {210, 48, 120, 56}, "",
                                   theme::kText, {.size = 36, .bold = true});
    ui::label(engine, &canvas, "sureBaslik", {ui::kCanvasWidth - kMargin - 160, 24, 160, 26},
              "SÜRE", theme::kMutedText, {.size = 20, .align = Align::Right, .bold = true});
    game.timerText =
        &ui::label(engine, &canvas, "timerText", {ui::kCanvasWidth - kMargin - 160, 48, 160, 56},
                   "15", theme::kText, {.size = 48, .align = Align::Right, .bold = true});
    game.pbar = &ui::bar(engine, &canvas, "pbar", {kMargin, 118, kWidth, 16}, theme::kAccent,
                         theme::kTrack);

    ui::image(engine, &canvas, "soruKart", {kMargin, 160, kWidth, 250}, theme::kCard,
              ui::kCardRadius);
    game.soru = &ui::label(engine, &canvas, "soru", {kMargin + 20, 170, kWidth - 40, 230}, "",
                           platform::kBlack, {.size = 30, .bold = true});

    buildAnswers(engine, canvas, game);
    canvas.add<looks::ClockWarning>(game, *game.soru, *game.timerText, *game.pbar, theme::kWarning);
    // The score counts up in a label of its own; puanText keeps what the
    // game writes.
    platform::TextLabel& shownScore =
        ui::label(engine, &canvas, "puanGosterge", {kMargin, 48, 200, 56}, "0", theme::kText,
                  {.size = 48, .align = Align::Left, .bold = true});
    canvas.add<looks::CountUp>(*game.puanText, shownScore, kCountSeconds);

    // The overlay covers the answers until the countdown removes it.
    game.hazirpanel =
        &ui::image(engine, &canvas, "hazirpanel", {0, 0, ui::kCanvasWidth, ui::kCanvasHeight},
                   {0.08f, 0.02f, 0.05f, 0.88f});
    game.hazir = &ui::label(engine, &canvas, "hazir", {0, 380, ui::kCanvasWidth, 160},
                            "Hazır mısın?", theme::kAccent, {.size = 64, .bold = true});

    buildEndPanel(engine, canvas, game, navigation, context);
    if (context.community != nullptr) {
        buildReportControls(engine, game);
    }
    buildRewardPanel(engine, canvas, game, navigation, context);

    game.tick =
        &ui::sound(engine, &canvas, "tick", platform::SoundClip::Tick, platform::Playback::Loop);
    game.dogru = &ui::sound(engine, &canvas, "dogru", platform::SoundClip::Correct);
    game.yanlis = &ui::sound(engine, &canvas, "yanlis", platform::SoundClip::Wrong);
}

}  // namespace velora::app
