#include "platform/web/browser_http_client.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/http/body_decoding.h"
#include "platform/http/http_status.h"
#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/web/browser_calls.h"
#include "text/utf8.h"

namespace velora::platform::web {
namespace {

BrowserHttpClient* live = nullptr;

}  // namespace

DecodedBody decodeInBrowser(const std::string& contentType, std::string body) {
    return decodeBody(
        contentType, std::move(body),
        [](const Encoding& encoding, const std::string& bytes) -> std::optional<std::string> {
            const std::string name(encoding.name);
            char* text = vw_decode(name.c_str(), bytes.data(), bytes.size());
            if (text == nullptr) {
                return std::nullopt;
            }
            std::string decoded(text);
            std::free(text);
            return decoded;
        });
}

BrowserHttpClient::BrowserHttpClient(MainThreadQueue& mainThread, Log& log,
                                     std::size_t maxBodyBytes, int stallSeconds, int totalSeconds)
    : mainThread_(mainThread),
      log_(log),
      maxBodyBytes_(maxBodyBytes),
      stallSeconds_(stallSeconds),
      totalSeconds_(totalSeconds) {
    live = this;
}

// Callbacks still pending are dropped uncalled. With `live` cleared, a late call from the page or
// a cancel handle kept longer than the client does nothing.
BrowserHttpClient::~BrowserHttpClient() {
    for (const auto& [id, complete] : pending_) {
        vw_http_abort(id);
    }
    live = nullptr;
}

HttpClient::CancelTransfer BrowserHttpClient::startGet(std::string url, HttpGetOptions options,
                                                       std::function<void(HttpOutcome)> complete) {
    const int id = ++lastId_;
    pending_.emplace(id, std::move(complete));
    vw_http_start(id, url.c_str(), options.ifNoneMatch.c_str(), static_cast<double>(maxBodyBytes_),
                  stallSeconds_, totalSeconds_);
    return [id] {
        if (live != nullptr && live->pending_.erase(id) > 0) {
            vw_http_abort(id);
        }
    };
}

void BrowserHttpClient::answered(int id, int status, const std::string& reason,
                                 const std::string& contentType, const std::string& etag,
                                 std::string body) {
    const std::string statusLine = "HTTP/1.1 " + std::to_string(status) + " " + reason;
    DecodedBody decoded = decodeInBrowser(contentType, std::move(body));
    if (decoded.unknownCharset) {
        log_.warning("http", "HTTP: a reply names the unknown charset \"" +
                                 text::toValidUtf8(decoded.charset) + "\"; read as UTF-8");
    }
    deliver(id, {statusErrorText(status, statusLine), std::move(decoded.text), status,
                 text::toValidUtf8(etag)});
}

void BrowserHttpClient::failed(int id, std::string error) {
    deliver(id, {text::toValidUtf8(error), {}});
}

// An id no longer in pending_, such as a cancelled one, is ignored.
void BrowserHttpClient::deliver(int id, HttpOutcome outcome) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) {
        return;
    }
    mainThread_.post([complete = std::move(found->second), outcome = std::move(outcome)]() mutable {
        complete(std::move(outcome));
    });
    pending_.erase(found);
}

}  // namespace velora::platform::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void velora_http_done(int id, int status, const char* reason,
                                           const char* contentType, const char* etag,
                                           const char* body, int length) {
    if (velora::platform::web::live != nullptr) {
        velora::platform::web::live->answered(id, status, reason, contentType, etag,
                                              std::string(body, static_cast<std::size_t>(length)));
    }
}

EMSCRIPTEN_KEEPALIVE void velora_http_failed(int id, const char* error) {
    if (velora::platform::web::live != nullptr) {
        velora::platform::web::live->failed(id, error);
    }
}
}
