/*
 * Runs a real httplib server on the loopback interface, with a gate that lets a test hold its
 * replies back. The test adds its routes, calls start(), then asks url() for addresses. Handlers
 * run on pool threads while the listening loop has a thread of its own, so the gate's flag and
 * counter change under one mutex.
 */
#include "tests/platform/http/loopback_server.h"

#include <stdexcept>

namespace velora::testing {

void Gate::wait() {
    std::unique_lock lock(mutex_);
    // Counted before the block and under the lock, so a test that polls waiting() sees the handler
    // while it is held.
    ++waiting_;
    opened_.wait(lock, [this] { return open_; });
    --waiting_;
}

void Gate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

int Gate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

LoopbackServer::LoopbackServer(Tls tls) {
    if (tls == Tls::SelfSigned) {
        certificate_ = std::make_unique<TestCertificate>();
        server_ = std::make_unique<httplib::SSLServer>(certificate_->certificate(),
                                                       certificate_->privateKey());
        scheme_ = "https";
    } else {
        server_ = std::make_unique<httplib::Server>();
        scheme_ = "http";
    }
    // Idle keep-alive connections hold a thread each; enough threads that
    // many clients at once never wait for one.
    server_->new_task_queue = [] { return new httplib::ThreadPool(128); };
}

LoopbackServer::~LoopbackServer() {
    // Opened before stop(): the listening loop joins its pool threads on the way out, so a handler
    // still held would keep join() below from returning.
    gate_.open();
    // Not joinable when start() was never called or threw, and then there is no loop to stop.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

void LoopbackServer::start() {
    if (!server_->is_valid()) {
        throw std::runtime_error("the loopback server could not be set up");
    }
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the loopback server could not bind a port");
    }
    // The socket listens from here on; requests queue until the loop runs.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

std::string LoopbackServer::url(std::string_view path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace velora::testing
