#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/http/http_client.h"

namespace velora::platform {

class Log;
class MainThreadQueue;

struct CurlHttpOptions {
    // A PEM file of certificates to trust instead of the system's, for a
    // server with its own certificate. Empty: the system's trust store.
    std::string caFile;
    // The longest reply body taken; a longer one fails the request as a lost
    // connection does. The longest board the quiz server sends (100,000
    // entries of 24 four-byte characters, about 10 MB) fits beneath it.
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    // A transfer that moves less than a byte a second over this many seconds
    // (a server that accepts and then says nothing, or trickles), or one
    // whose connection is not made by then, fails as a lost connection does.
    int stallSeconds = 20;
    // The longest a transfer may run, redirects included, however steadily
    // it moves.
    int totalSeconds = 120;
};

// HTTP GET over libcurl. One worker thread owns all of curl: it adds each
// request to its multi handle, transfers in the background (name lookups
// included, on curl's threaded resolver) and posts each outcome to the main
// thread's queue. The calling thread only queues URLs and wakes the worker;
// it makes no network call and never waits on one.
//
// Certificates and host names are verified. A redirect is followed only
// within the origin asked (the game's scripts have none; one elsewhere fails
// the request). A request is never retried; one whose awaiting sequence died
// is removed from the transfers at once, and a reply body over the cap, a
// stall or a transfer past its total time ends it with an error.
//
// The queue must outlive the client. Destroying the client stops the worker
// at once, also with transfers in flight (a server that never answers does
// not hold it up); their outcomes are never delivered.
class CurlHttpClient final : public HttpClient {
  public:
    CurlHttpClient(MainThreadQueue& mainThread, Log& log, CurlHttpOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  protected:
    CancelTransfer startGet(std::string url, HttpGetOptions options,
                            std::function<void(HttpOutcome)> complete) override;

  private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace velora::platform
