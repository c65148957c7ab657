#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "platform/http/body_decoding.h"
#include "platform/http/http_client.h"

namespace velora::platform {
class Log;
class MainThreadQueue;
}  // namespace velora::platform

namespace velora::platform::web {

// HTTP GET through the browser's fetch. The browser transfers in the
// background; each outcome is posted to the main-thread queue, so the game
// sees it in a frame's queue step, as the desktop's client delivers. Error
// text and body are read as there: the status and reason phrase (the
// standard one where the server sent none, as over HTTP/2), the body in the
// charset its Content-Type names, decoded by the browser's own decoders,
// capped at `maxBodyBytes`; a redirect is followed only within the origin.
// Dropping a request aborts its fetch.
//
// One at a time: the browser's callbacks find the live client.
class BrowserHttpClient final : public HttpClient {
  public:
    // A transfer fails, as on the desktop, when it moves less than a byte a
    // second over `stallSeconds` or runs past `totalSeconds`.
    BrowserHttpClient(MainThreadQueue& mainThread, Log& log, std::size_t maxBodyBytes,
                      int stallSeconds, int totalSeconds);
    ~BrowserHttpClient() override;
    BrowserHttpClient(const BrowserHttpClient&) = delete;
    BrowserHttpClient& operator=(const BrowserHttpClient&) = delete;

    // From the browser's callbacks.
    void answered(int id, int status, const std::string& reason, const std::string& contentType,
                  const std::string& etag, std::string body);
    void failed(int id, std::string error);

  protected:
    CancelTransfer startGet(std::string url, HttpGetOptions options,
                            std::function<void(HttpOutcome)> complete) override;

  private:
    void deliver(int id, HttpOutcome outcome);

    MainThreadQueue& mainThread_;
    Log& log_;
    const std::size_t maxBodyBytes_;
    const int stallSeconds_;
    const int totalSeconds_;
    int lastId_ = 0;
    std::map<int, std::function<void(HttpOutcome)>> pending_;
};

// The body as text, as decodeBody reads it, with the browser's own decoders
// for the encodings its charset label stands for.
DecodedBody decodeInBrowser(const std::string& contentType, std::string body);

}  // namespace velora::platform::web
