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
    // Schemes a redirect may lead to, comma-separated. Only https by default,
    // so a redirect never drops to plain text; tests against a plain-text
    // loopback server allow "http" as well.
    std::string redirectSchemes = "https";
    // The longest reply body taken; a longer one fails the request as a lost
    // connection does. A board of 1,000 entries is at most about 100 kB (24
    // four-byte characters a name); the leaderboard takes about 8 ms of one
    // frame to show a reply this long.
    std::size_t maxBodyBytes = 512 * 1024;
};

// HTTP GET over libcurl. One worker thread owns all of curl: it adds each
// request to its multi handle, transfers in the background (name lookups
// included, on curl's threaded resolver) and posts each outcome to the main
// thread's queue. The calling thread only queues URLs and wakes the worker;
// it makes no network call and never waits on one.
//
// Certificates and host names are verified. A request has no time limit and
// is never retried; one whose awaiting sequence died is removed from the
// transfers at once, and a reply body over the cap ends it with an error.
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
    CancelTransfer startGet(std::string url, std::function<void(HttpOutcome)> complete) override;

  private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace velora::platform
