#include "tests/support/loopback_server.h"

#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

namespace velora::testing {

void Gate::wait() {
    std::unique_lock lock(mutex_);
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

LoopbackServer::LoopbackServer(Tls tls, KeepAlive keepAlive) : tls_(tls), keepAlive_(keepAlive) {
    if (tls == Tls::SelfSigned) {
        certificate_ = std::make_unique<TestCertificate>();
        scheme_ = "https";
    } else {
        scheme_ = "http";
    }
}

LoopbackServer::~LoopbackServer() {
    gate_.open();
    stop();
}

std::unique_ptr<httplib::Server> LoopbackServer::makeServer() {
    std::unique_ptr<httplib::Server> server;
    if (tls_ == Tls::SelfSigned) {
        server = std::make_unique<httplib::SSLServer>(certificate_->certificate(),
                                                      certificate_->privateKey());
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        throw std::runtime_error("the loopback server could not be set up");
    }
    // Idle keep-alive connections hold a thread each; enough threads that
    // many clients at once never wait for one.
    server->new_task_queue = [] { return new httplib::ThreadPool(128); };
    if (keepAlive_ == KeepAlive::Off) {
        server->set_keep_alive_max_count(1);
    }
    // A reply's head and body go out in separate writes; waiting to send the
    // body until the head is acknowledged would add the client's delayed
    // acknowledgement to every reply.
    server->set_tcp_nodelay(true);
    server->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listening_ = socket;
    });
    routes_.applyTo(*server);
    return server;
}

void LoopbackServer::start() {
    if (server_) {
        return;
    }
    server_ = makeServer();
    if (port_ == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else if (!server_->bind_to_port("127.0.0.1", port_)) {
        server_.reset();
        throw std::runtime_error("the loopback server could not bind its port again");
    }
    if (port_ <= 0) {
        server_.reset();
        throw std::runtime_error("the loopback server could not bind a port");
    }
    // The packaged library listens with a backlog of 5: the connections of a
    // test that opens many at once would wait in the kernel's retries, not at
    // the server. Listening again on the socket raises it.
    if (::listen(listening_, SOMAXCONN) != 0) {
        server_.reset();
        throw std::runtime_error("the loopback server could not raise its backlog");
    }
    // The socket listens from here on; requests queue until the loop runs.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() before the loop runs would be lost and leave it running.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoopbackServer::stop() {
    if (!server_) {
        return;
    }
    server_->stop();
    thread_.join();
    server_.reset();
}

std::string LoopbackServer::url(std::string_view path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace velora::testing
