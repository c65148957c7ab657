/*
 * Runs an HTTP server on its own thread and answers from a table of replies that the test can
 * change while it runs. The handlers and the test share one mutex, which guards the replies, the
 * hold flag, the count of waiting requests and the recorded targets. The server pointer, port and
 * thread are outside it, so start() and stop() must not overlap.
 */
#include "tests/faults/faulty_quiz_server.h"

#include <chrono>
#include <stdexcept>

namespace velora::faults {

FaultyQuizServer::FaultyQuizServer() {
    start();
}

FaultyQuizServer::~FaultyQuizServer() {
    stop();
}

std::string FaultyQuizServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/dorvak/";
}

void FaultyQuizServer::reply(const std::string& script, int status, std::string body) {
    std::lock_guard lock(mutex_);
    replies_[script] = {status, std::move(body)};
}

void FaultyQuizServer::hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void FaultyQuizServer::release() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    released_.notify_all();
}

int FaultyQuizServer::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void FaultyQuizServer::stop() {
    if (!server_) {
        return;
    }
    // Handlers waiting in serve() must wake first, or the join below would never return. This also
    // ends the hold, so a restarted server answers at once.
    release();
    server_->stop();
    thread_.join();
    server_.reset();
}

void FaultyQuizServer::start() {
    if (server_) {
        return;
    }
    server_ = std::make_unique<httplib::Server>();
    // Every reply closes its connection, so a stop never waits for an idle
    // client's keep-alive to run out.
    server_->set_keep_alive_max_count(1);
    server_->Get(R"(/dorvak/([a-z]+\.php))",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     serve(request, response);
                 });
    // Zero means no port yet: the first start takes any free one, and later starts bind it again.
    if (port_ == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else if (!server_->bind_to_port("127.0.0.1", port_)) {
        port_ = -1;
    }
    if (port_ <= 0) {
        throw std::runtime_error("the faulty quiz server cannot listen");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() before the loop runs would be lost and leave it running.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FaultyQuizServer::serve(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    targets_.push_back(request.target);
    ++held_;
    released_.wait(lock, [this] { return !holding_; });
    --held_;
    // Looked up after the wait, so a reply set during a hold is the one sent. A script with none
    // set gets 404 and an empty body.
    const Reply reply = replies_[request.matches[1]];
    lock.unlock();
    response.status = reply.status;
    response.set_content(reply.body, "text/plain; charset=utf-8");
}

std::vector<std::string> FaultyQuizServer::targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

}  // namespace velora::faults
