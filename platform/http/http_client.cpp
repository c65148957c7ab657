#include "platform/http/http_client.h"

#include <thread>
#include <utility>

#include "platform/main_thread_queue.h"

namespace velora::platform {

void HttpRequest::await_suspend(Sequence::Handle handle) const {
    handle.promise().slot->ready = [state = state_] { return state->done; };
}

HttpRequest HttpClient::get(std::string url) {
    return get(std::move(url), HttpGetOptions{});
}

HttpRequest HttpClient::get(std::string url, const HttpGetOptions& options) {
    auto state = std::make_shared<detail::HttpRequestState>();
    ++*inFlight_;
    // Completion and cancellation both run on the main thread; whichever
    // comes first settles the request, and the other does nothing.
    auto settled = std::make_shared<bool>(false);
    ++started_;
    CancelTransfer cancel =
        startGet(std::move(url), options,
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

HttpClient::CancelTransfer OfflineHttpClient::startGet(std::string, HttpGetOptions,
                                                       std::function<void(HttpOutcome)> complete) {
    mainThread_.post([complete = std::move(complete)] {
        complete({"Couldn't connect to server: no server address is set", {}});
    });
    return {};
}

bool settleRequests(HttpClient& http, const std::function<void()>& frame,
                    std::chrono::duration<double> limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A completion is handed over in a frame's last steps and its sequence
    // goes on in the next frame's, which may start another request: only two
    // frames in a row that start none, with none in flight, see it all done.
    int quietFrames = 0;
    while (quietFrames < 2) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        const std::uint64_t startedBefore = http.started();
        frame();
        const bool quiet = http.inFlight() == 0 && http.started() == startedBefore;
        quietFrames = quiet ? quietFrames + 1 : 0;
        if (!quiet) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

}  // namespace velora::platform
