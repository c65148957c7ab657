#include "platform/http/http_client.h"

#include <utility>

#include "platform/main_thread_queue.h"

namespace velora::platform {

void HttpRequest::await_suspend(Sequence::Handle handle) const {
    handle.promise().slot->due = [state = state_] { return state->done; };
}

HttpRequest HttpClient::get(std::string url) {
    auto state = std::make_shared<detail::HttpRequestState>();
    ++*inFlight_;
    // Completion and cancellation both run on the main thread; whichever
    // comes first settles the request, and the other does nothing.
    auto settled = std::make_shared<bool>(false);
    CancelTransfer cancel =
        startGet(std::move(url),
                 [weak = std::weak_ptr(state), counter = inFlight_, settled](HttpOutcome outcome) {
                     if (std::exchange(*settled, true)) {
                         return;
                     }
                     --*counter;
                     if (auto s = weak.lock()) {
                         s->outcome = std::move(outcome);
                         s->done = true;
                     }
                 });
    state->cancel = [counter = inFlight_, settled, cancel = std::move(cancel)] {
        if (std::exchange(*settled, true)) {
            return;
        }
        --*counter;
        if (cancel) {
            cancel();
        }
    };
    return HttpRequest(std::move(state));
}

HttpClient::CancelTransfer OfflineHttpClient::startGet(std::string,
                                                       std::function<void(HttpOutcome)> complete) {
    mainThread_.post([complete = std::move(complete)] {
        complete({"Couldn't connect to server: no server address is set", {}});
    });
    return {};
}

}  // namespace velora::platform
