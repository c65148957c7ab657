#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/sequence.h"
#include "protocol/endpoints.h"
#include "protocol/server_settings.h"

namespace velora::platform {
class TextLabel;
}

namespace velora::leaderboard {

// Screen 2's controller: fetches the leaderboard once when the screen starts,
// shows it as a column of names beside a column of scores with a short
// connection status, and returns to the menu on the back key. Every visit is
// a fresh controller and fetches again; nothing retries within a visit.
//
// The three labels are bound by the screen's data before the screen starts.
// Both sequences are hosted by this controller's object and also stop with
// the labels they write.
class hs final : public platform::Component {
  public:
    // The board of `app`: the built-in game's, or the community game's.
    explicit hs(const protocol::ServerSettings& server, std::string_view app = protocol::kApp);

  private:
    std::string highscoreURL;
    // Views of the reply, a frame's entries at a time, cleared before it goes.
    std::vector<std::string_view> puan;
    std::string puanlar;
    std::string nickler;
    std::vector<std::string_view> ayrik;

  public:
    platform::TextLabel* nicklertxt = nullptr;
    platform::TextLabel* puanlartxt = nullptr;
    platform::TextLabel* durum = nullptr;

    void start() override;
    // The back key, checked on every frame.
    void update() override;

  private:
    void GetScores();
    platform::Sequence fetching();

    void baglandi();
    platform::Sequence connected();
};

}  // namespace velora::leaderboard
