#pragma once

#include "game/oyun.h"

namespace velora::game {

// The game of the players' published questions: the built-in game's rules
// and screen over the questions the server's feed published, its scores on
// the community app's board. The answers' places are drawn when the screen
// starts, so a question's right answer is not always in the same place.
class topluluk final : public oyun {
  public:
    topluluk(protocol::ServerSettings server, community::Community& community);

    void start() override;
};

}  // namespace velora::game
