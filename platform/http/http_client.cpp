#include "platform/http/http_client.h"

#include "platform/main_thread_queue.h"

namespace velora::platform {

void HttpRequest::await_suspend(Sequence::Handle handle) const {
    handle.promise().slot->due = [state = state_] { return state->done; };
}

HttpRequest HttpClient::get(std::string url) {
    auto state = std::make_shared<detail::HttpRequestState>();
    ++*inFlight_;
    startGet(std::move(url),
             [weak = std::weak_ptr(state), counter = inFlight_](HttpOutcome outcome) {
                 --*counter;
                 if (auto s = weak.lock()) {
                     s->outcome = std::move(outcome);
                     s->done = true;
                 }
             });
    return HttpRequest(std::move(state));
}

void OfflineHttpClient::startGet(std::string, std::function<void(HttpOutcome)> complete) {
    mainThread_.post([complete = std::move(complete)] {
        complete({"Couldn't connect to server: no server address is set", {}});
    });
}

}  // namespace velora::platform
