#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/question_bank.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/sequence.h"
#include "protocol/server_settings.h"

namespace velora::platform {
class Button;
class FillImage;
class Image;
class Panel;
class Sound;
class TextInput;
class TextLabel;
}  // namespace velora::platform

namespace velora::community {
struct Community;
}

namespace velora::game {

// The game screen's controller: the ready countdown, question turns with
// their 15-second clock, the end of a game, the rewarded continue and score
// submission. One controller is one game; a new game is a new screen load.
//
// Widget fields are bound by the game screen's data before the screen starts.
//
// The game of the players' published questions (`topluluk`) is this one with
// other questions and another board. With the community part of the host,
// a game also sends its answers once it is over and lets the player report
// the question it ended on, both only to a server known to serve the feed.
//
// The members stand in the order the game's design lists them, public and
// private as it has them, so a reader can hold one against the other; hence
// the access sections that alternate.
class oyun : public platform::Component {
  public:
    explicit oyun(protocol::ServerSettings server, community::Community* community = nullptr);
    // A game left before its answers were sent sends them now.
    ~oyun() override;
    oyun(const oyun&) = delete;
    oyun& operator=(const oyun&) = delete;

    // The status a send with no name shows; the screen's looks point at the
    // name's field while it does.
    static constexpr std::string_view kNameMissing = "Lütfen İsim Girin!";

    platform::TextLabel* hazir = nullptr;
    platform::TextInput* nick = nullptr;
    platform::Image* hazirpanel = nullptr;
    platform::TextLabel* soru = nullptr;
    platform::TextLabel* a = nullptr;
    platform::TextLabel* b = nullptr;
    platform::TextLabel* c = nullptr;
    platform::TextLabel* d = nullptr;
    platform::Button* buta = nullptr;
    platform::Button* butb = nullptr;
    platform::Button* butc = nullptr;
    platform::Button* butd = nullptr;
    platform::TextLabel* puanText = nullptr;
    platform::TextLabel* artipuanText = nullptr;
    platform::TextLabel* timerText = nullptr;
    platform::FillImage* pbar = nullptr;

  private:
    float starttime = 0;

  public:
    std::int32_t puan = 0;
    // Always puan + 11; the score sent to the server is read from it.
    std::int32_t aynapuan = 11;

  private:
    std::int32_t artipuan = 0;
    float timer = 0;
    std::string mevcutcevap;
    std::int32_t scount = 0;
    bool basladi = false;
    bool surebitticond = false;

  public:
    platform::Panel* bitti = nullptr;
    platform::Panel* odulEkran = nullptr;
    platform::TextLabel* bittipuan = nullptr;

  private:
    std::string secretKey;
    std::string addScoreURL;

  public:
    platform::TextLabel* durum = nullptr;
    platform::Button* gonder = nullptr;
    platform::Sound* tick = nullptr;
    platform::Sound* dogru = nullptr;
    platform::Sound* yanlis = nullptr;
    // Rewarded videos finished in this game; the advertising manager adds to it.
    std::int32_t gosterilenOdulluReklamSayisi = 0;
    // The end panel's report control and the reasons it opens; shown only
    // after a game that ended on a question. Bound when the screen has them.
    platform::Button* bildir = nullptr;
    platform::Panel* bildirNedenleri = nullptr;

  private:
    bool tickbasladi = true;
    std::vector<QuestionRow> sorular;

  public:
    void start() override;
    // The clock step.
    void update() override;

    void asikki();
    void bsikki();
    void csikki();
    void dsikki();

    // The end panel's send button.
    void puangonder();
    // The report control: opens the reasons; a reason sends the report.
    void soruyuBildir();
    void bildirNeden(std::string_view neden);
    static constexpr std::string_view kReportSent = "Bildiriminiz alındı, teşekkürler!";
    static constexpr std::string_view kReportFailed = "Bildirim gönderilemedi.";
    std::string Md5Sum(std::string_view strToEncrypt) const;

    // The rewarded continue; the advertising manager hosts it on its own
    // object and watches this controller, so it stops if the game screen goes.
    platform::Sequence odulDevamEt();
    platform::Sequence odulSonraki();

    // Where the game stands, for the scenario runner, state dumps and tests.
    struct State {
        std::int32_t puan;
        std::int32_t aynapuan;
        std::int32_t artipuan;
        std::int32_t scount;
        std::string mevcutcevap;
        bool basladi;
        bool tickbasladi;
        float timer;
        std::int32_t gosterilenOdulluReklamSayisi;
    };
    State state() const;
    // The two of it that the clock's looks read every frame, without a copy.
    bool started() const { return basladi; }
    float clockSeconds() const { return timer; }
    const std::vector<QuestionRow>& sorularValue() const { return sorular; }

  protected:
    // Another game's questions, each with its key, and the app whose board
    // takes its scores.
    oyun(protocol::ServerSettings server, community::Community* community,
         std::vector<QuestionRow> questions, std::vector<std::string> keys, std::string app);
    std::vector<QuestionRow>& questionRows() { return sorular; }

  private:
    // One answer of the game, as the server's statistics take it.
    struct Cevap {
        std::string key;
        char outcome;
        int seconds;
    };

    std::string questionKey(std::size_t row) const;
    void record(char outcome);
    void sendAnswers();
    bool reportsGo() const;
    void showReport(bool shown);
    platform::Sequence reporting(std::string key, std::string reason);

    platform::Sequence hazirc();
    void siradaki();
    void answer(std::string_view letter, platform::TextLabel* label);
    void sonuc(bool dogruMu);
    platform::Sequence sonraki();
    platform::Sequence oyunbitti();
    platform::Sequence sorularbitti();
    void showInterstitial();
    void setAnswerButtons(bool interactable);
    void colourOptions(platform::Color colour);

    void PostScores(std::string name, std::int32_t score);
    platform::Sequence submission(std::string name, std::int32_t score);

    community::Community* community_ = nullptr;
    std::string baseUrl_;
    // Empty for the built-in bank, whose keys come from its texts.
    std::vector<std::string> keys_;
    std::string mevcutanahtar;
    std::vector<Cevap> cevaplar;
    bool cevaplarGitti = false;
    // The questions of this game already reported, so each goes once.
    std::vector<std::string> bildirilenler;
};

}  // namespace velora::game
