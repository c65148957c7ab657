#include "game/oyun.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "community/community.h"
#include "platform/contract.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/vibration/vibrator.h"
#include "platform/widgets.h"
#include "protocol/endpoints.h"
#include "protocol/limits.h"
#include "protocol/question_key.h"
#include "protocol/url_builder.h"

namespace velora::game {
namespace {

constexpr float kTurnSeconds = 15;
constexpr float kTickAfterSeconds = 12;
constexpr std::int32_t kMostPointsForAnAnswer = 15;

// A game that answers every question with the most points reaches the
// server's ceiling and no more.
static_assert(protocol::kMaxScore == kMostPointsForAnAnswer * static_cast<int>(kQuestionCount));

// Nearest integer, ties to the even one (11.5 gives 12, 10.5 gives 10), in
// single precision like the rest of the clock.
std::int32_t nearestEven(float value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

}  // namespace

oyun::oyun(protocol::ServerSettings server, community::Community* community)
    : secretKey(std::move(server.secretKey)),
      addScoreURL(protocol::addScorePrefix(server.baseUrl)),
      community_(community),
      baseUrl_(std::move(server.baseUrl)) {
    const QuestionBank bank = buildQuestionBank();
    sorular.assign(bank.begin(), bank.end());
}

oyun::oyun(protocol::ServerSettings server, community::Community* community,
           std::vector<QuestionRow> questions, std::vector<std::string> keys, std::string app)
    : secretKey(std::move(server.secretKey)),
      addScoreURL(protocol::addScorePrefix(server.baseUrl, app)),
      sorular(std::move(questions)),
      community_(community),
      baseUrl_(std::move(server.baseUrl)),
      keys_(std::move(keys)) {}

oyun::~oyun() {
    sendAnswers();
}

void oyun::start() {
    platform::expectBound("oyun", {{"hazir", hazir},
                                   {"nick", nick},
                                   {"hazirpanel", hazirpanel},
                                   {"soru", soru},
                                   {"a", a},
                                   {"b", b},
                                   {"c", c},
                                   {"d", d},
                                   {"buta", buta},
                                   {"butb", butb},
                                   {"butc", butc},
                                   {"butd", butd},
                                   {"puanText", puanText},
                                   {"artipuanText", artipuanText},
                                   {"timerText", timerText},
                                   {"pbar", pbar},
                                   {"bitti", bitti},
                                   {"odulEkran", odulEkran},
                                   {"bittipuan", bittipuan},
                                   {"durum", durum},
                                   {"gonder", gonder},
                                   {"tick", tick},
                                   {"dogru", dogru},
                                   {"yanlis", yanlis}});
    object().run(hazirc());
}

platform::Sequence oyun::hazirc() {
    co_await platform::wait(2);
    hazir->setText("Başla!");
    co_await platform::wait(1);
    // Removed for good, not hidden, so a rewarded continue shows no countdown.
    engine().destroy(hazirpanel->object());
    hazirpanel = nullptr;
    engine().destroy(hazir->object());
    hazir = nullptr;
    siradaki();
}

void oyun::siradaki() {
    const auto rows = static_cast<std::int32_t>(sorular.size());
    std::int32_t r = 0;
    do {
        if (scount == rows) {
            object().run(sorularbitti());
            return;
        }
        r = engine().random().range(0, rows);
    } while (sorular[r][kQuestionText] == kAskedMarker);

    QuestionRow& row = sorular[r];
    mevcutanahtar = questionKey(static_cast<std::size_t>(r));
    mevcutcevap = row[kAnswerLetter];
    soru->setText(row[kQuestionText]);
    a->setText(row[kFirstOption]);
    b->setText(row[kFirstOption + 1]);
    c->setText(row[kFirstOption + 2]);
    d->setText(row[kFirstOption + 3]);
    row[kQuestionText] = kAskedMarker;
    ++scount;
    starttime = engine().clock().now();
    basladi = true;
    surebitticond = true;
    setAnswerButtons(true);
    // The clock runs again from the next frame's step.
    wake();
}

void oyun::update() {
    if (!basladi) {
        timer = kTurnSeconds;
        // Nothing moves until the next question opens.
        sleep();
        return;
    }
    const float t = engine().clock().now() - starttime;
    timer = t;
    if (t <= kTurnSeconds) {
        // Written out in place: the label changes once a second, and most
        // frames need no new text to see that.
        char seconds[16];
        const char* end =
            std::to_chars(seconds, seconds + sizeof seconds, nearestEven(kTurnSeconds - t)).ptr;
        if (const std::string_view shown(seconds, static_cast<std::size_t>(end - seconds));
            timerText->text() != shown) {
            timerText->setText(std::string(shown));
        }
        pbar->setFill((kTurnSeconds - t) / kTurnSeconds);
        if (tickbasladi && t >= kTickAfterSeconds) {
            tick->play();
            tickbasladi = false;
        }
    } else if (surebitticond) {
        record(protocol::kTimedOutAnswer);
        tick->stop();
        // The only place that re-arms the tick.
        tickbasladi = true;
        colourOptions(platform::kRed);
        sonuc(false);
        surebitticond = false;
    }
}

void oyun::asikki() {
    answer("a", a);
}
void oyun::bsikki() {
    answer("b", b);
}
void oyun::csikki() {
    answer("c", c);
}
void oyun::dsikki() {
    answer("d", d);
}

void oyun::answer(std::string_view letter, platform::TextLabel* label) {
    record(mevcutcevap == letter ? protocol::kRightAnswer : protocol::kWrongAnswer);
    if (mevcutcevap == letter) {
        label->setColor(platform::kGreen);
        sonuc(true);
        return;
    }
    label->setColor(platform::kRed);
    sonuc(false);
    platform::Vibrator::Vibrate(250);
    platform::Vibrator::Vibrate(500);
}

void oyun::sonuc(bool dogruMu) {
    tick->stop();
    basladi = false;
    if (dogruMu) {
        dogru->play();
        // The seconds left as of the latest frame, not a fresh clock reading.
        artipuan = std::clamp(nearestEven(kTurnSeconds - timer), 0, kMostPointsForAnAnswer);
        artipuanText->setColor(platform::kGreen);
        artipuanText->setText("+" + std::to_string(artipuan));
        puan += artipuan;
        aynapuan += artipuan;
        puanText->setText(std::to_string(puan));
        setAnswerButtons(false);
        object().run(sonraki());
    } else {
        yanlis->play();
        artipuanText->setColor(platform::kRed);
        artipuanText->setText("+0");
        setAnswerButtons(false);
        object().run(oyunbitti());
    }
}

platform::Sequence oyun::sonraki() {
    co_await platform::wait(2);
    artipuanText->setText("");
    colourOptions(platform::kBlack);
    siradaki();
}

void oyun::setAnswerButtons(bool interactable) {
    for (platform::Button* button : {buta, butb, butc, butd}) {
        button->setInteractable(interactable);
    }
}

void oyun::colourOptions(platform::Color colour) {
    for (platform::TextLabel* label : {a, b, c, d}) {
        label->setColor(colour);
    }
}

oyun::State oyun::state() const {
    return {.puan = puan,
            .aynapuan = aynapuan,
            .artipuan = artipuan,
            .scount = scount,
            .mevcutcevap = mevcutcevap,
            .basladi = basladi,
            .tickbasladi = tickbasladi,
            .timer = timer,
            .gosterilenOdulluReklamSayisi = gosterilenOdulluReklamSayisi};
}

}  // namespace velora::game
