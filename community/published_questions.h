#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform {
struct HttpOutcome;
class KeptText;
}  // namespace velora::platform

namespace velora::community {

// One question of the server's feed, as a maintainer published it.
struct PublishedQuestion {
    std::int32_t id = 0;
    std::string soru;
    std::string dogru;
    std::string y1;
    std::string y2;
    std::string y3;
};

// What this run knows of the server's question feed.
enum class FeedState {
    // Not asked yet, or no answer came; a copy from an earlier run may be there.
    Unknown,
    // The server has no feed (a server of the four scripts alone answers 404).
    Missing,
    // The server answered with its feed (or with 304: the copy is it).
    Answered,
};

// The published questions a community game plays: the feed's last reply,
// kept for playing offline, and how the server answered. Lives as long as
// the game host, across screens.
class PublishedQuestions {
  public:
    // Fewer published questions than this and the community game is not
    // open yet: a handful would repeat in every game.
    static constexpr std::size_t kQuestionsToOpen = 10;
    // A copy longer than this is not one the game wrote: it reads as none.
    // A feed of questions at their caps in 4-byte characters would need
    // over a thousand of them to reach it.
    static constexpr std::size_t kMaxCopyBytes = 1 << 20;

    // The feed of the server at `baseUrl`, kept in `copy`.
    PublishedQuestions(std::string baseUrl, platform::KeptText& copy);

    // Takes the copy kept from an earlier run, once, unless a feed came
    // first; a copy of another server's feed, damaged or oversized, reads
    // as none. Not done when the game starts: reading a long copy would
    // cost the first frame as much again as the rest of the start.
    void readCopy();

    FeedState state() const { return state_; }
    // Whether this server is known to serve the feed: it answered in this
    // run, or its copy was kept from an earlier one.
    bool serverHasFeed() const { return state_ == FeedState::Answered || copied_; }
    bool open() const { return questions_.size() >= kQuestionsToOpen; }
    const std::vector<PublishedQuestion>& questions() const { return questions_; }
    // The tag of the feed held, sent back in If-None-Match.
    const std::string& etag() const { return etag_; }

    // Takes questions.php's outcome: a new feed is held and kept, 304 keeps
    // what is held, 404 says the server has none. Any other failure (no
    // connection, a reply that is not a feed) leaves everything as it was.
    void take(const platform::HttpOutcome& outcome);

    // The questions of a feed's JSON; none when it is not a feed. A question
    // with a text the game could not have sent (empty where it must not be,
    // past its cap, not UTF-8, with control characters) is left out.
    static std::optional<std::vector<PublishedQuestion>> parse(std::string_view json);

  private:
    std::string baseUrl_;
    platform::KeptText& copy_;
    FeedState state_ = FeedState::Unknown;
    bool copied_ = false;
    bool copyRead_ = false;
    std::vector<PublishedQuestion> questions_;
    std::string etag_;
};

}  // namespace velora::community
