/*
 * Serves HTTP on a background thread and answers from replies and flags that the test sets. One
 * mutex guards those replies, the flags and the list of seen requests, because the server's
 * threads and the test's thread both use them. Each request is recorded before its answer is
 * chosen, so a fetch that is being held already shows up in seen().
 */
#include "tests/suggest/stub_quiz_server.h"

#include <stdexcept>

#include "protocol/md5.h"

namespace velora::suggest::testing {

std::string SeenRequest::param(const std::string& key) const {
    auto it = params.find(key);
    // The marker lets a test tell an absent parameter from an empty one.
    return it == params.end() ? std::string("<missing>") : it->second;
}

std::vector<std::string> SeenRequest::keys() const {
    std::vector<std::string> keys;
    const auto query = target.find('?');
    if (query == std::string::npos) {
        return keys;
    }
    std::size_t at = query + 1;
    // For "/a?x=1&y" the pieces are "x=1" and "y", giving the keys x and y. The bound includes the
    // size itself, so a target that ends in "?" or "&" yields one empty key.
    while (at <= target.size()) {
        const auto end = std::min(target.find('&', at), target.size());
        const std::string pair = target.substr(at, end - at);
        keys.push_back(pair.substr(0, pair.find('=')));
        at = end + 1;
    }
    return keys;
}

StubQuizServer::StubQuizServer() {
    // One request per connection, so stop() never waits on an idle
    // keep-alive connection and a client never sees a half-closed one.
    server_.set_keep_alive_max_count(1);
    server_.Get("/dorvak/.*", [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("no loopback port");
    }
    // The port already listens, so requests queue up until the loop accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

StubQuizServer::~StubQuizServer() {
    stop();
}

std::string StubQuizServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/dorvak/";
}

void StubQuizServer::queueFetch(Reply reply) {
    std::lock_guard lock(mutex_);
    fetches_.push_back(std::move(reply));
}

void StubQuizServer::queueVote(Reply reply) {
    std::lock_guard lock(mutex_);
    votes_.push_back(std::move(reply));
}

void StubQuizServer::setSuggestionStatus(int status) {
    std::lock_guard lock(mutex_);
    suggestionStatus_ = status;
}

void StubQuizServer::holdFetches() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void StubQuizServer::release() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    released_.notify_all();
}

// Held fetches must be woken before the join, or it would wait for a handler that never returns.
// The joinable() check lets the destructor call this again after a test has done so.
void StubQuizServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        holding_ = false;
    }
    released_.notify_all();
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::vector<SeenRequest> StubQuizServer::seen(const std::string& script) const {
    std::lock_guard lock(mutex_);
    std::vector<SeenRequest> matching;
    for (const SeenRequest& request : seen_) {
        if (request.path == "/dorvak/" + script) {
            matching.push_back(request);
        }
    }
    return matching;
}

void StubQuizServer::handle(const httplib::Request& request, httplib::Response& response) {
    SeenRequest seen{request.path, request.target, {request.params.begin(), request.params.end()}};
    std::unique_lock lock(mutex_);
    seen_.push_back(seen);
    Reply reply{404, "no such script"};
    std::string type = "text/html; charset=UTF-8";
    if (seen.path == "/dorvak/kontrol.php" && seen.param("action") == "getir") {
        // A held fetch gives up the mutex while it waits, so votes and calls from the test still
        // get through.
        reply = fetchReply(lock);
        type = "application/json; charset=utf-8";
    } else if (seen.path == "/dorvak/kontrol.php" && seen.param("action") == "gotur") {
        if (!votes_.empty()) {
            reply = votes_.front();
            votes_.pop_front();
        } else {
            reply = {200, "ok!"};
        }
    } else if (seen.path == "/dorvak/oner.php") {
        reply = suggestionReply(seen);
    }
    response.status = reply.status;
    response.set_content(reply.body, type.c_str());
}

Reply StubQuizServer::fetchReply(std::unique_lock<std::mutex>& lock) {
    // The caller must already hold the lock on mutex_. stopping_ stays set, so a hold placed after
    // stop() cannot block a handler.
    released_.wait(lock, [this] { return !holding_ || stopping_; });
    if (fetches_.empty()) {
        return {200, "{}"};
    }
    Reply reply = fetches_.front();
    fetches_.pop_front();
    return reply;
}

Reply StubQuizServer::suggestionReply(const SeenRequest& seen) const {
    // A request without a hash reads as "<missing>", which is no hex digest, so it gets the 403 as
    // well.
    if (seen.param("hash") != protocol::md5Hex(seen.param("dogru") + kSecretKey)) {
        return {403, "bad signature"};
    }
    return {suggestionStatus_, "ok"};
}

}  // namespace velora::suggest::testing
