/*
 * Answers the game's requests in place of the quiz server and records them for the test. A request
 * runs through serve() on one of the server's threads: it is sorted by script, recorded, perhaps
 * held back, checked for its signature, and given a queued or a standing reply. The test works
 * from its own thread, so one mutex guards the record, the replies and the holds, while the
 * figures on sliced replies are atomics.
 */
#include "tests/support/quiz_server_double.h"

#include <algorithm>
#include <thread>

#include "protocol/md5.h"

namespace velora::testing {
namespace {

Script scriptOf(const std::string& path, const std::multimap<std::string, std::string>& params) {
    const auto action = params.find("action");
    const std::string actionValue = action == params.end() ? "" : action->second;
    if (path == "/dorvak/display.php") {
        return Script::Display;
    }
    if (path == "/dorvak/addscore.php") {
        return Script::AddScore;
    }
    if (path == "/dorvak/oner.php") {
        return Script::Suggest;
    }
    if (path == "/dorvak/kontrol.php" && actionValue == "getir") {
        return Script::Fetch;
    }
    if (path == "/dorvak/kontrol.php" && actionValue == "gotur") {
        return Script::Vote;
    }
    return Script::Unknown;
}

}  // namespace

// Tells an absent key from an empty one: "y1=" gives an empty text, a query without y1 gives the
// marker.
std::string SeenRequest::param(const std::string& key) const {
    auto it = params.find(key);
    return it == params.end() ? std::string("<missing>") : it->second;
}

std::vector<std::string> SeenRequest::keys() const {
    std::vector<std::string> keys;
    const auto query = target.find('?');
    if (query == std::string::npos) {
        return keys;
    }
    std::size_t at = query + 1;
    // For "/p?x=1&y", which has 8 characters, `at` goes 3, 7, 9 and the keys are x and y. Because
    // of the <=, a query that ends in "&" yields a last, empty key.
    while (at <= target.size()) {
        const auto end = std::min(target.find('&', at), target.size());
        const std::string pair = target.substr(at, end - at);
        keys.push_back(pair.substr(0, pair.find('=')));
        at = end + 1;
    }
    return keys;
}

QuizServerDouble::QuizServerDouble(std::string secretKey) : secretKey_(std::move(secretKey)) {
    standing_ = {
        {Script::Display, {200, "Deniz,120"}},
        {Script::AddScore, {200, "7"}},
        {Script::Suggest, {200, "ok"}},
        {Script::Fetch, {200, "{}", "application/json; charset=utf-8"}},
        {Script::Vote, {200, "ok!"}},
        {Script::Unknown, {404, "no such script"}},
    };
    // The pattern takes in unknown files too, so they are recorded and get the Unknown reply.
    // Replies and route are set before start(), since requests can arrive from then on.
    server_.routes().Get("/dorvak/.*",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             serve(request, response);
                         });
    server_.start();
}

// The mutex and the condition variable are declared after server_ and so are destroyed before it;
// the handlers that use them have to be finished by then.
QuizServerDouble::~QuizServerDouble() {
    stop();
}

std::string QuizServerDouble::baseUrl() const {
    return server_.url("/dorvak/");
}

void QuizServerDouble::queue(Script script, Reply reply) {
    std::lock_guard lock(mutex_);
    queued_[script].push_back(std::move(reply));
}

void QuizServerDouble::setStanding(Script script, Reply reply) {
    std::lock_guard lock(mutex_);
    standing_[script] = std::move(reply);
}

void QuizServerDouble::hold(Script script) {
    std::lock_guard lock(mutex_);
    holding_.push_back(script);
}

void QuizServerDouble::hold() {
    std::lock_guard lock(mutex_);
    holdingAll_ = true;
}

void QuizServerDouble::release() {
    {
        std::lock_guard lock(mutex_);
        holding_.clear();
        holdingAll_ = false;
    }
    released_.notify_all();
}

int QuizServerDouble::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

// Handlers held back have to return before server_.stop() can, so stopping_ lifts the holds first.
// The mutex is free during that call, as the woken handlers need it. Holds that were set stay set
// and apply again after start().
void QuizServerDouble::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    std::lock_guard lock(mutex_);
    stopping_ = false;
}

void QuizServerDouble::start() {
    server_.start();
}

std::vector<SeenRequest> QuizServerDouble::seen(Script script) const {
    std::lock_guard lock(mutex_);
    std::vector<SeenRequest> matching;
    std::copy_if(seen_.begin(), seen_.end(), std::back_inserter(matching),
                 [script](const SeenRequest& request) { return request.script == script; });
    return matching;
}

std::vector<SeenRequest> QuizServerDouble::seen(std::string_view file) const {
    const std::string path = "/dorvak/" + std::string(file);
    std::lock_guard lock(mutex_);
    std::vector<SeenRequest> matching;
    std::copy_if(seen_.begin(), seen_.end(), std::back_inserter(matching),
                 [&path](const SeenRequest& request) { return request.path == path; });
    return matching;
}

std::vector<SeenRequest> QuizServerDouble::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::vector<std::string> QuizServerDouble::targets() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> targets;
    for (const SeenRequest& request : seen_) {
        targets.push_back(request.target);
    }
    return targets;
}

void QuizServerDouble::serve(const httplib::Request& request, httplib::Response& response) {
    std::multimap<std::string, std::string> params(request.params.begin(), request.params.end());
    const Script script = scriptOf(request.path, params);
    SeenRequest seen{script, request.path, request.target, std::move(params)};
    std::unique_lock lock(mutex_);
    seen_.push_back(seen);
    // Passes the local copy: while this request waits, another one's push_back may move the
    // elements of seen_.
    const Reply reply = replyTo(seen, lock);
    lock.unlock();
    std::this_thread::sleep_for(reply.delay);
    response.status = reply.status;
    // An empty body is sent whole, as the endless case takes the offset modulo its size.
    if (reply.slice > 0 && !reply.body.empty()) {
        sendSliced(reply, response);
    } else {
        response.set_content(reply.body, reply.contentType.c_str());
    }
}

void QuizServerDouble::sendSliced(const Reply& reply, httplib::Response& response) {
    // The library calls this after the handler has returned, hence the copy of reply. With the
    // body "abcde" and slices of 2, the pieces are "ab", "cd" and "e"; an endless reply goes on at
    // offset 5, where 5 % 5 is 0, with "ab" again.
    const auto send = [this, reply](std::size_t offset, httplib::DataSink& sink) {
        std::this_thread::sleep_for(reply.pause);
        const std::string& body = reply.body;
        const std::size_t at = reply.endless ? offset % body.size() : offset;
        const std::size_t n = std::min(reply.slice, body.size() - at);
        if (!sink.write(body.data() + at, n)) {
            cut_ = true;
            return false;
        }
        slicedSent_ += n;
        return true;
    };
    if (reply.endless) {
        response.set_chunked_content_provider(
            reply.contentType,
            [send](std::size_t offset, httplib::DataSink& sink) { return send(offset, sink); });
    } else {
        response.set_content_provider(
            reply.body.size(), reply.contentType,
            [send](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return send(offset, sink);
            });
    }
}

bool QuizServerDouble::cutByClient() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cut_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cut_;
}

Reply QuizServerDouble::replyTo(const SeenRequest& request, std::unique_lock<std::mutex>& lock) {
    const auto holds = [this, &request] {
        return !stopping_ && (holdingAll_ || std::find(holding_.begin(), holding_.end(),
                                                       request.script) != holding_.end());
    };
    // Counted for each request, but without a hold wait() returns without giving up the mutex, so
    // held() can't see it.
    ++held_;
    released_.wait(lock, [&holds] { return !holds(); });
    --held_;
    // Checked before the queue is touched, so a bad signature leaves the queued replies to later
    // requests. The reply is picked after the wait, so one that is set during a hold still
    // applies.
    if (!signatureHolds(request)) {
        return {403, "bad signature"};
    }
    std::deque<Reply>& queued = queued_[request.script];
    if (queued.empty()) {
        return standing_[request.script];
    }
    Reply reply = std::move(queued.front());
    queued.pop_front();
    return reply;
}

// The fields are joined as decoded, with the key last. A request without a hash compares the
// missing marker with 32 hex digits and fails.
bool QuizServerDouble::signatureHolds(const SeenRequest& request) const {
    switch (request.script) {
        case Script::AddScore:
            return request.param("hash") ==
                   protocol::md5Hex(request.param("name") + request.param("score") + secretKey_);
        case Script::Suggest:
            return request.param("hash") == protocol::md5Hex(request.param("dogru") + secretKey_);
        default:
            return true;
    }
}

}  // namespace velora::testing
