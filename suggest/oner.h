#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/sequence.h"
#include "protocol/server_settings.h"
#include "suggest/soru_class.h"

namespace velora::platform {
class Button;
class Panel;
class TextInput;
class TextLabel;
}  // namespace velora::platform

namespace velora::suggest {

// Screen 4's controller: the form that sends a player's question to the quiz
// server, and the moderation queue that fetches one pending suggestion at a
// time for this device and sends the player's vote on it. A visit to the
// screen is one controller; nothing carries over but the device id, which
// lives in the settings store.
//
// Widget fields are bound by the screen's data before the screen starts.
// Every sequence is hosted by this controller's object, so it stops with the
// screen and never outlives the widgets it writes.
class oner final : public platform::Component {
  public:
    explicit oner(protocol::ServerSettings server);

    // The status a send with a required field empty shows; the screen's
    // looks point at those fields while it does.
    static constexpr std::string_view kFillInMessage = "Lütfen İlgili Alanları Doldurun";

    platform::TextInput* soru = nullptr;
    platform::TextInput* kontrolsoru = nullptr;
    platform::TextInput* dogru = nullptr;
    platform::TextInput* kontroldogru = nullptr;
    platform::TextInput* y1 = nullptr;
    platform::TextInput* kontroly1 = nullptr;
    platform::TextInput* y2 = nullptr;
    platform::TextInput* kontroly2 = nullptr;
    platform::TextInput* y3 = nullptr;
    platform::TextInput* kontroly3 = nullptr;
    platform::Button* gonder = nullptr;
    platform::Button* onayla = nullptr;
    platform::Button* yanlis = nullptr;
    platform::Button* soruldu = nullptr;
    platform::Button* atla = nullptr;
    platform::TextLabel* durum = nullptr;
    platform::TextLabel* kontroldurum = nullptr;
    platform::Panel* kontrolpanel = nullptr;

  private:
    std::string secretKey;
    std::string onerURL;
    std::string kontrolURL;
    std::string goturURL;
    std::int32_t devid = 0;
    soruClass soruJC;

  public:
    // Reads or draws the device id, then fetches the first pending question.
    void start() override;

    // The form's send button.
    void sorugonder();

    // Show and hide the review panel; neither touches a fetch or a vote.
    void kontrolbuton();
    void kontrolgeri();

    // The vote buttons: each votes on the record shown at the moment of the press.
    void vOnayla();
    void vYanlis();
    void vSoruldu();
    void vAtla();

    std::string Md5Sum(std::string_view strToEncrypt) const;

    // Read-only views for the scenario runner and tests.
    std::int32_t devidValue() const { return devid; }
    const soruClass& soruJCValue() const { return soruJC; }

  private:
    // Starts the sending sequence, which owns its copies of the five texts.
    void PostSoru(std::string soruText, std::string dogruText, std::string y1Text,
                  std::string y2Text, std::string y3Text);
    platform::Sequence sending(std::string soruText, std::string dogruText, std::string y1Text,
                               std::string y2Text, std::string y3Text);

    void setButtonStatus(bool val);

    void kontrolSiradaki();
    platform::Sequence fetching();
    // An empty review, votes off: what an empty fetch reply means.
    void showNothingToReview();

    void sorugotur(std::int32_t soruid, std::string olay);
    platform::Sequence voting(std::int32_t soruid, std::string olay);
};

}  // namespace velora::suggest
