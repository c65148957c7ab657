#include "community/published_questions.h"

#include <algorithm>
#include <utility>

#include "platform/http/http_client.h"
#include "platform/json/json_record.h"
#include "platform/kept_text.h"
#include "protocol/endpoints.h"
#include "protocol/limits.h"
#include "protocol/question_feed.h"
#include "text/utf8.h"

namespace velora::community {
namespace {

// A copy is this line, the server's base URL, the feed's tag and its JSON,
// one to a line (neither the URL nor a tag holds a line end).
constexpr std::string_view kCopyHeading = "velora-feed 1";

bool fits(std::string_view text, std::size_t minLength, std::size_t maxLength) {
    if (!text::isValidUtf8(text) || text::containsControlCharacter(text)) {
        return false;
    }
    const std::size_t length = text::codePointCount(text);
    return length >= minLength && length <= maxLength;
}

bool playable(const PublishedQuestion& q) {
    return q.id > 0 && fits(q.soru, 1, protocol::kMaxQuestionLength) &&
           fits(q.dogru, 1, protocol::kMaxAnswerLength) &&
           fits(q.y1, 0, protocol::kMaxAnswerLength) && fits(q.y2, 0, protocol::kMaxAnswerLength) &&
           fits(q.y3, 0, protocol::kMaxAnswerLength);
}

// Visible ASCII, as an entity tag is written, and not unduly long.
bool sendableTag(std::string_view tag) {
    constexpr std::size_t kLongestTag = 256;
    return tag.size() <= kLongestTag &&
           std::all_of(tag.begin(), tag.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::string copyText(std::string_view baseUrl, std::string_view etag, std::string_view json) {
    std::string text(kCopyHeading);
    text.append("\n").append(baseUrl).append("\n").append(etag).append("\n").append(json);
    return text;
}

// The next line of `text` from `at`, moving `at` past it; none at the end.
std::optional<std::string_view> nextLine(std::string_view text, std::size_t& at) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    return line;
}

}  // namespace

PublishedQuestions::PublishedQuestions(std::string baseUrl, platform::KeptText& copy)
    : baseUrl_(std::move(baseUrl)), copy_(copy) {}

void PublishedQuestions::readCopy() {
    if (std::exchange(copyRead_, true) || state_ != FeedState::Unknown) {
        return;
    }
    const std::optional<std::string> kept = copy_.read(kMaxCopyBytes);
    if (!kept) {
        return;
    }
    std::size_t at = 0;
    const auto heading = nextLine(*kept, at);
    const auto base = nextLine(*kept, at);
    const auto tag = nextLine(*kept, at);
    if (!heading || *heading != kCopyHeading || !base || *base != baseUrl_ || !tag) {
        return;
    }
    auto questions = parse(std::string_view(*kept).substr(at));
    if (!questions) {
        return;
    }
    questions_ = std::move(*questions);
    etag_ = std::string(*tag);
    copied_ = true;
}

void PublishedQuestions::take(const platform::HttpOutcome& outcome) {
    if (outcome.status == 404) {
        // A copy of a feed the server no longer has is not played, now or
        // in a later run.
        if (copied_ || state_ == FeedState::Answered) {
            copy_.write("");
        }
        state_ = FeedState::Missing;
        copied_ = false;
        questions_.clear();
        etag_.clear();
        return;
    }
    if (outcome.status == 304 && (copied_ || state_ == FeedState::Answered)) {
        state_ = FeedState::Answered;
        return;
    }
    if (outcome.status != 200 || !outcome.error.empty()) {
        return;
    }
    auto questions = parse(outcome.body);
    if (!questions) {
        return;
    }
    questions_ = std::move(*questions);
    state_ = FeedState::Answered;
    // The tag goes back in a request's header and in the copy's line: one
    // that could break either is not kept, and such a feed is played but
    // asked for whole next time.
    etag_ = sendableTag(outcome.etag) ? outcome.etag : "";
    if (outcome.body.size() + baseUrl_.size() + etag_.size() + 64 <= kMaxCopyBytes &&
        baseUrl_.find('\n') == std::string::npos) {
        copy_.write(copyText(baseUrl_, etag_, outcome.body));
    }
}

std::optional<std::vector<PublishedQuestion>> PublishedQuestions::parse(std::string_view json) {
    std::vector<PublishedQuestion> questions;
    PublishedQuestion q;
    const platform::JsonField fields[] = {
        {protocol::kIdKey, &q.id}, {protocol::kSoruKey, &q.soru}, {protocol::kDogruKey, &q.dogru},
        {protocol::kY1Key, &q.y1}, {protocol::kY2Key, &q.y2},     {protocol::kY3Key, &q.y3},
    };
    const bool feed = platform::readJsonRecords(
        json, protocol::kFeedQuestionsKey, fields, [&](platform::JsonRecordResult result) {
            if (result == platform::JsonRecordResult::Read && playable(q)) {
                questions.push_back(std::move(q));
            }
            q = {};
        });
    if (!feed) {
        return std::nullopt;
    }
    return questions;
}

}  // namespace velora::community
