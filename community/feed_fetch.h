#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/sequence.h"

namespace velora::community {

struct Community;

// Asks the server for its published questions from the menu, once the menu
// has been up a moment (so never on the way to the first frame), and again
// on a later visit once the last ask is a while old; the copy kept from an
// earlier run is read then too, before the first ask. It sends the held
// feed's tag, so an unchanged feed costs a 304. `changed` runs when the
// menu starts, once the copy is read and after every answer, for the
// controls that show the feed.
class FeedFetch final : public platform::Component {
  public:
    static constexpr double kSettleSeconds = 1.5;
    static constexpr double kRefreshSeconds = 60;

    FeedFetch(Community& community, std::string baseUrl, std::function<void()> changed);

    void start() override;

  private:
    platform::Sequence fetching();

    Community& community_;
    std::string url_;
    std::function<void()> changed_;
};

}  // namespace velora::community
