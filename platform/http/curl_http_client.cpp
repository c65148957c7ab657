#include "platform/http/curl_http_client.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/http/body_decoding.h"
#include "platform/http/curl_library.h"
#include "platform/http/http_status.h"
#include "platform/http/url_origin.h"
#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "text/utf8.h"

namespace velora::platform {
namespace {

// How long the worker sleeps with nothing to do. New work and curl's own
// timers wake it sooner, so this only bounds an idle wait.
constexpr int kIdlePollMilliseconds = 1000;

// A redirect loop would otherwise keep a request busy until its total time.
constexpr int kMaxRedirects = 10;

// Handles of finished transfers kept for the next ones: making a handle
// costs more than a small reply's whole transfer.
constexpr std::size_t kMostIdleHandles = 4;

// A transfer that writes to a socket its peer has closed raises SIGPIPE on
// the writing thread; TLS writes do not all ask the kernel to hold it back.
// Blocked here, the write fails with EPIPE instead. Threads curl starts from
// this one (the resolver's) inherit the mask.
// The value of a header line "Name: value\r\n" whose name is `name` (in any
// case), without the blanks round it; empty for a line of another header.
std::string_view headerValue(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') {
        return {};
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = line[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i]) {
            return {};
        }
    }
    std::string_view value = line.substr(name.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' ||
                              value.back() == '\t')) {
        value.remove_suffix(1);
    }
    return value;
}

void blockSigpipeOnThisThread() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

class CurlHttpClient::Worker {
  public:
    Worker(MainThreadQueue& mainThread, Log& log, CurlHttpOptions options);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    CancelTransfer submit(std::string url, HttpGetOptions options,
                          std::function<void(HttpOutcome)> complete);

  private:
    struct Transfer {
        std::uint64_t id = 0;
        std::size_t maxBodyBytes = 0;
        std::string url;
        HttpGetOptions options;
        curl_slist* headers = nullptr;
        std::chrono::steady_clock::time_point started;
        int redirects = 0;
        std::function<void(HttpOutcome)> complete;
        const CurlLibrary* curl = nullptr;
        CURL* easy = nullptr;
        std::string statusLine;
        std::string etag;
        std::string body;
        bool bodyTooLong = false;
        char error[CURL_ERROR_SIZE] = {};

        ~Transfer() {
            if (easy != nullptr) {
                curl->easyCleanup(easy);
            }
            if (headers != nullptr) {
                curl->slistFreeAll(headers);
            }
        }
    };

    // What is left of the transfer's total time; at least a millisecond,
    // since curl reads 0 as no limit.
    long remainingMilliseconds(const Transfer& transfer) const;

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);

    // What the main thread hands the worker. Shared with the cancellers,
    // which may outlive the worker: once `stopping` is set nothing else is
    // read from it. `curl` and `multi` are set once the worker has started
    // curl; `failed` when it could not.
    struct Inbox {
        std::mutex mutex;
        const CurlLibrary* curl = nullptr;
        CURLM* multi = nullptr;
        bool failed = false;
        bool stopping = false;
        std::uint64_t lastId = 0;
        std::vector<std::unique_ptr<Transfer>> queued;
        std::vector<std::uint64_t> cancelled;
    };

    void run();
    // Loads and starts curl on the worker's thread; false when it cannot.
    bool startCurl();
    void drop(const std::vector<std::uint64_t>& cancelled,
              std::vector<std::unique_ptr<Transfer>>& fresh);
    void begin(std::unique_ptr<Transfer> transfer);
    CURLcode configure(Transfer& transfer);
    // Starts the transfer again at the place its redirect names, when that
    // is in the same origin; false when it is not a redirect to follow.
    bool followRedirect(Transfer& transfer, CURLcode result, std::string& refused);
    void collectFinished();
    HttpOutcome outcomeOf(Transfer& transfer, CURLcode result);
    void deliver(Transfer& transfer, HttpOutcome outcome);
    void abandonAll();

    MainThreadQueue& mainThread_;
    Log& log_;
    const CurlHttpOptions options_;
    // Touched by the worker thread only, once it has started curl.
    const CurlLibrary* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    const std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();

    // Touched by the worker thread only.
    std::vector<std::unique_ptr<Transfer>> active_;
    std::vector<CURL*> idle_;

    // Started by the first request, which is also when curl is loaded.
    // Main thread only.
    std::thread thread_;
};

constexpr const char* kUnavailable = "HTTP client unavailable: libcurl could not be started";

CurlHttpClient::Worker::Worker(MainThreadQueue& mainThread, Log& log, CurlHttpOptions options)
    : mainThread_(mainThread), log_(log), options_(std::move(options)) {}

CurlHttpClient::Worker::~Worker() {
    if (thread_.joinable()) {
        {
            // The wake-up happens under the lock, so the worker cannot have
            // seen `stopping` and freed the multi handle before it.
            std::lock_guard lock(inbox_->mutex);
            inbox_->stopping = true;
            if (inbox_->multi != nullptr) {
                inbox_->curl->multiWakeup(inbox_->multi);
            }
        }
        thread_.join();
    }
}

HttpClient::CancelTransfer CurlHttpClient::Worker::submit(
    std::string url, HttpGetOptions options, std::function<void(HttpOutcome)> complete) {
    std::lock_guard lock(inbox_->mutex);
    if (inbox_->failed) {
        mainThread_.post([complete = std::move(complete)] { complete({kUnavailable, {}}); });
        return {};
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->url = std::move(url);
    transfer->options = std::move(options);
    transfer->complete = std::move(complete);
    transfer->maxBodyBytes = options_.maxBodyBytes;
    transfer->started = std::chrono::steady_clock::now();
    const std::uint64_t id = ++inbox_->lastId;
    transfer->id = id;
    inbox_->queued.push_back(std::move(transfer));
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    } else if (inbox_->multi != nullptr) {
        inbox_->curl->multiWakeup(inbox_->multi);
    }
    return [weak = std::weak_ptr(inbox_), id] {
        const auto inbox = weak.lock();
        if (!inbox) {
            return;
        }
        std::lock_guard cancelling(inbox->mutex);
        if (!inbox->stopping) {
            inbox->cancelled.push_back(id);
            if (inbox->multi != nullptr) {
                inbox->curl->multiWakeup(inbox->multi);
            }
        }
    };
}

bool CurlHttpClient::Worker::startCurl() {
    std::string error;
    const CurlLibrary* curl = curlLibrary(error);
    const bool initialised = curl != nullptr && curl->globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURLM* multi = initialised ? curl->multiInit() : nullptr;
    if (multi != nullptr) {
        curl_ = curl;
        multi_ = multi;
        std::lock_guard lock(inbox_->mutex);
        inbox_->curl = curl;
        inbox_->multi = multi;
        return true;
    }
    if (initialised) {
        curl->globalCleanup();
    }
    log_.error("http", "HTTP: libcurl could not be started" +
                           (error.empty() ? "" : " (" + error + ")") + "; every request fails");
    std::vector<std::unique_ptr<Transfer>> queued;
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->failed = true;
        queued.swap(inbox_->queued);
    }
    for (auto& transfer : queued) {
        deliver(*transfer, {kUnavailable, {}});
    }
    return false;
}

void CurlHttpClient::Worker::run() {
    blockSigpipeOnThisThread();
    if (!startCurl()) {
        return;
    }
    while (true) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        std::vector<std::uint64_t> cancelled;
        {
            std::lock_guard lock(inbox_->mutex);
            if (inbox_->stopping) {
                break;
            }
            fresh.swap(inbox_->queued);
            cancelled.swap(inbox_->cancelled);
        }
        drop(cancelled, fresh);
        for (auto& transfer : fresh) {
            begin(std::move(transfer));
        }
        int running = 0;
        curl_->multiPerform(multi_, &running);
        collectFinished();
        curl_->multiPoll(multi_, nullptr, 0, kIdlePollMilliseconds, nullptr);
    }
    abandonAll();
    for (CURL* easy : idle_) {
        curl_->easyCleanup(easy);
    }
    curl_->multiCleanup(multi_);
    curl_->globalCleanup();
}

// A cancelled transfer's handle leaves the multi handle, so nothing more of it
// is downloaded; one not begun yet is never begun.
void CurlHttpClient::Worker::drop(const std::vector<std::uint64_t>& cancelled,
                                  std::vector<std::unique_ptr<Transfer>>& fresh) {
    for (const std::uint64_t id : cancelled) {
        const auto isIt = [id](const auto& t) { return t->id == id; };
        std::erase_if(fresh, isIt);
        const auto found = std::find_if(active_.begin(), active_.end(), isIt);
        if (found != active_.end()) {
            // As in abandonAll: a lookup still running must not hold the worker.
            curl_->easySetopt((*found)->easy, CURLOPT_QUICK_EXIT, 1L);
            curl_->multiRemoveHandle(multi_, (*found)->easy);
            active_.erase(found);
        }
    }
}

CURLcode CurlHttpClient::Worker::configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    CURLcode result = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (result == CURLE_OK) {
            result = curl_->easySetopt(easy, option, value);
        }
    };
    set(CURLOPT_URL, transfer.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    set(CURLOPT_ERRORBUFFER, transfer.error);
    // Without it curl swaps the process's SIGPIPE handler around its calls,
    // which races with every other thread.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, in followRedirect, where the origin is
    // checked; curl itself would follow one to any host.
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(options_.stallSeconds));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.stallSeconds));
    set(CURLOPT_TIMEOUT_MS, remainingMilliseconds(transfer));
    if (!options_.caFile.empty()) {
        set(CURLOPT_CAINFO, options_.caFile.c_str());
    }
    if (!transfer.options.ifNoneMatch.empty() && transfer.headers == nullptr) {
        const std::string line = "If-None-Match: " + transfer.options.ifNoneMatch;
        transfer.headers = curl_->slistAppend(nullptr, line.c_str());
        if (transfer.headers == nullptr) {
            return CURLE_OUT_OF_MEMORY;
        }
    }
    if (transfer.headers != nullptr) {
        set(CURLOPT_HTTPHEADER, transfer.headers);
    }
    set(CURLOPT_HEADERFUNCTION, &Worker::onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    // A reply that announces a longer body is refused before it is read.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &Worker::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    return result;
}

long CurlHttpClient::Worker::remainingMilliseconds(const Transfer& transfer) const {
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - transfer.started);
    return std::max<long>(
        1, static_cast<long>(options_.totalSeconds) * 1000 - static_cast<long>(used.count()));
}

void CurlHttpClient::Worker::begin(std::unique_ptr<Transfer> transfer) {
    transfer->curl = curl_;
    if (idle_.empty()) {
        transfer->easy = curl_->easyInit();
    } else {
        transfer->easy = idle_.back();
        idle_.pop_back();
        curl_->easyReset(transfer->easy);
    }
    if (transfer->easy == nullptr) {
        deliver(*transfer, {curl_->easyStrerror(CURLE_OUT_OF_MEMORY), {}});
        return;
    }
    if (const CURLcode result = configure(*transfer); result != CURLE_OK) {
        deliver(*transfer, {curl_->easyStrerror(result), {}});
        return;
    }
    if (const CURLMcode result = curl_->multiAddHandle(multi_, transfer->easy);
        result != CURLM_OK) {
        deliver(*transfer, {curl_->multiStrerror(result), {}});
        return;
    }
    active_.push_back(std::move(transfer));
}

std::size_t CurlHttpClient::Worker::onHeader(char* data, std::size_t size, std::size_t count,
                                             void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    try {
        // Each response of a redirect chain, and any interim 1xx one, starts
        // with its own status line; only the last response counts.
        if (line.starts_with("HTTP/")) {
            transfer.statusLine.assign(line);
            transfer.etag.clear();
            transfer.body.clear();
        } else if (const std::string_view tag = headerValue(line, "etag"); !tag.empty()) {
            transfer.etag.assign(tag);
        }
    } catch (...) {
        return 0;
    }
    return line.size();
}

std::size_t CurlHttpClient::Worker::onBody(char* data, std::size_t size, std::size_t count,
                                           void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.body.size() + size * count > transfer.maxBodyBytes) {
        transfer.bodyTooLong = true;
        return 0;
    }
    try {
        transfer.body.append(data, size * count);
    } catch (...) {
        // Out of memory: the transfer fails with curl's write error.
        return 0;
    }
    return size * count;
}

void CurlHttpClient::Worker::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_->multiInfoRead(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message does not survive the handle's removal.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = std::find_if(active_.begin(), active_.end(),
                                        [easy](const auto& t) { return t->easy == easy; });
        if (found == active_.end()) {
            continue;
        }
        Transfer& transfer = **found;
        curl_->multiRemoveHandle(multi_, easy);
        std::string refused;
        if (followRedirect(transfer, result, refused)) {
            continue;
        }
        std::unique_ptr<Transfer> finished = std::move(*found);
        active_.erase(found);
        deliver(*finished,
                refused.empty() ? outcomeOf(*finished, result) : HttpOutcome{refused, {}});
        if (idle_.size() < kMostIdleHandles) {
            idle_.push_back(std::exchange(finished->easy, nullptr));
        }
    }
}

bool CurlHttpClient::Worker::followRedirect(Transfer& transfer, CURLcode result,
                                            std::string& refused) {
    if (result != CURLE_OK || transfer.bodyTooLong) {
        return false;
    }
    long status = 0;
    curl_->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* location = nullptr;
    curl_->easyGetinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
    if (status < 300 || status >= 400 || location == nullptr) {
        return false;
    }
    const std::string target = location;
    if (!sameOrigin(target, transfer.url)) {
        refused = "Redirect not followed: it leads to another origin (" +
                  text::toValidUtf8(originOf(target).empty() ? target : originOf(target)) + ")";
        return false;
    }
    if (transfer.redirects >= kMaxRedirects) {
        refused = "Redirect not followed: more than " + std::to_string(kMaxRedirects) + " in a row";
        return false;
    }
    ++transfer.redirects;
    transfer.url = target;
    transfer.statusLine.clear();
    transfer.etag.clear();
    transfer.body.clear();
    transfer.error[0] = '\0';
    const bool restarted =
        curl_->easySetopt(transfer.easy, CURLOPT_URL, transfer.url.c_str()) == CURLE_OK &&
        curl_->easySetopt(transfer.easy, CURLOPT_TIMEOUT_MS, remainingMilliseconds(transfer)) ==
            CURLE_OK &&
        curl_->multiAddHandle(multi_, transfer.easy) == CURLM_OK;
    if (!restarted) {
        refused = "Redirect not followed: the transfer could not be started again";
    }
    return restarted;
}

HttpOutcome CurlHttpClient::Worker::outcomeOf(Transfer& transfer, CURLcode result) {
    if (transfer.bodyTooLong || result == CURLE_FILESIZE_EXCEEDED) {
        return {
            "Reply too large: the body is over " + std::to_string(transfer.maxBodyBytes) + " bytes",
            {}};
    }
    if (result != CURLE_OK) {
        // No complete answer: curl's own words, the detailed ones when it left any.
        const char* description =
            transfer.error[0] != '\0' ? transfer.error : curl_->easyStrerror(result);
        return {text::toValidUtf8(description), {}};
    }
    long status = 0;
    curl_->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* contentType = nullptr;
    curl_->easyGetinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &contentType);
    DecodedBody decoded =
        decodeBody(contentType != nullptr ? contentType : "", std::move(transfer.body));
    if (decoded.unknownCharset) {
        log_.warning("http", "HTTP: a reply names the unknown charset \"" +
                                 text::toValidUtf8(decoded.charset) + "\"; read as UTF-8");
    }
    return {statusErrorText(status, transfer.statusLine), std::move(decoded.text), status,
            text::toValidUtf8(transfer.etag)};
}

void CurlHttpClient::Worker::deliver(Transfer& transfer, HttpOutcome outcome) {
    mainThread_.post([complete = std::move(transfer.complete),
                      outcome = std::move(outcome)]() mutable { complete(std::move(outcome)); });
}

void CurlHttpClient::Worker::abandonAll() {
    for (auto& transfer : active_) {
        // Removing a handle whose name lookup is still running would wait for
        // the lookup; this lets the resolver thread finish on its own instead.
        curl_->easySetopt(transfer->easy, CURLOPT_QUICK_EXIT, 1L);
        curl_->multiRemoveHandle(multi_, transfer->easy);
    }
    active_.clear();
}

CurlHttpClient::CurlHttpClient(MainThreadQueue& mainThread, Log& log, CurlHttpOptions options)
    : worker_(std::make_unique<Worker>(mainThread, log, std::move(options))) {}

CurlHttpClient::~CurlHttpClient() = default;

HttpClient::CancelTransfer CurlHttpClient::startGet(std::string url, HttpGetOptions options,
                                                    std::function<void(HttpOutcome)> complete) {
    return worker_->submit(std::move(url), std::move(options), std::move(complete));
}

}  // namespace velora::platform
