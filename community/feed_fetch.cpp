#include "community/feed_fetch.h"

#include "community/community.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "protocol/endpoints.h"

namespace velora::community {

FeedFetch::FeedFetch(Community& community, std::string baseUrl, std::function<void()> changed)
    : community_(community), url_(protocol::questionsUrl(baseUrl)), changed_(std::move(changed)) {}

void FeedFetch::start() {
    changed_();
    const double now = engine().clock().now();
    if (community_.lastAsked < 0 || now - community_.lastAsked >= kRefreshSeconds) {
        object().run(fetching());
    }
}

platform::Sequence FeedFetch::fetching() {
    co_await platform::wait(kSettleSeconds);
    community_.published.readCopy();
    changed_();
    community_.lastAsked = engine().clock().now();
    const platform::HttpGetOptions options{.ifNoneMatch = community_.published.etag()};
    const platform::HttpOutcome outcome = co_await engine().http().get(url_, options);
    community_.published.take(outcome);
    changed_();
}

}  // namespace velora::community
