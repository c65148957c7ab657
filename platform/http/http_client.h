#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sequence.h"

namespace velora::platform {

// What a completed GET yields: an error text (empty when the server answered
// with a status below 400) and the body decoded as text; and, when a server
// answered, its status and the reply's entity tag (empty when it sent none).
struct HttpOutcome {
    HttpOutcome() = default;
    HttpOutcome(std::string errorText, std::string bodyText, long statusCode = 0,
                std::string entityTag = {})
        : error(std::move(errorText)),
          body(std::move(bodyText)),
          status(statusCode),
          etag(std::move(entityTag)) {}

    std::string error;
    std::string body;
    long status = 0;
    std::string etag;
};

// What a GET may ask beyond its URL: a copy's entity tag, so that a server
// whose reply is still that copy answers 304 with no body.
struct HttpGetOptions {
    std::string ifNoneMatch;
};

namespace detail {
struct HttpRequestState {
    HttpRequestState() = default;
    // Nobody is left to read the outcome: the transfer is stopped.
    ~HttpRequestState() {
        if (!done && cancel) {
            cancel();
        }
    }
    HttpRequestState(const HttpRequestState&) = delete;
    HttpRequestState& operator=(const HttpRequestState&) = delete;

    bool done = false;
    HttpOutcome outcome;
    std::function<void()> cancel;
};
}  // namespace detail

// A GET in flight. It starts when HttpClient::get returns; a sequence waits
// for it with `co_await`. Dropping it (for instance when the sequence dies)
// cancels the transfer; its outcome is never delivered.
class [[nodiscard]] HttpRequest {
  public:
    explicit HttpRequest(std::shared_ptr<detail::HttpRequestState> state)
        : state_(std::move(state)) {}

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(Sequence::Handle handle) const;
    HttpOutcome await_resume() const { return std::move(state_->outcome); }

  private:
    std::shared_ptr<detail::HttpRequestState> state_;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;

    // Starts a GET of the URL exactly as given. Never blocks on the network.
    HttpRequest get(std::string url);
    // A sequence names its options before its co_await, not inside it:
    // GCC's coroutines mishandle a temporary of a class type there.
    HttpRequest get(std::string url, const HttpGetOptions& options);
    // Requests started whose completion has not reached the main thread yet.
    std::size_t inFlight() const { return *inFlight_; }
    // Requests started since the client was made.
    std::uint64_t started() const { return started_; }

  protected:
    // Stops a started transfer; called on the main thread, at most once, and
    // only before its completion has run.
    using CancelTransfer = std::function<void()>;

    // Implementations transfer in the background and call `complete` on the
    // main thread, exactly once, unless the client is destroyed first or the
    // transfer is cancelled. The canceller may outlive the client.
    virtual CancelTransfer startGet(std::string url, HttpGetOptions options,
                                    std::function<void(HttpOutcome)> complete) = 0;

  private:
    // Shared with completions, which may outlive a client being torn down.
    std::shared_ptr<std::size_t> inFlight_ = std::make_shared<std::size_t>(0);
    std::uint64_t started_ = 0;
};

// Runs `frame` until no request is in flight and every completion has
// reached its sequence, including requests those frames start. False when
// that has not happened within `limit` (a server that never answers).
bool settleRequests(HttpClient& http, const std::function<void()>& frame,
                    std::chrono::duration<double> limit);

class MainThreadQueue;

// Fails every request, a frame later: for runs that are given no server.
class OfflineHttpClient final : public HttpClient {
  public:
    explicit OfflineHttpClient(MainThreadQueue& mainThread) : mainThread_(mainThread) {}

  protected:
    CancelTransfer startGet(std::string url, HttpGetOptions options,
                            std::function<void(HttpOutcome)> complete) override;

  private:
    MainThreadQueue& mainThread_;
};

}  // namespace velora::platform
