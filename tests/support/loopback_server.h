#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

#include "tests/support/test_certificate.h"

namespace velora::testing {

// Replies that a test holds back until it lets them go. Opening is final: a
// handler that waits after that returns at once.
class Gate {
  public:
    void wait();
    void open();
    // How many handlers have reached wait(), so a test knows a request arrived.
    int waiting() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    int waiting_ = 0;
};

// The GET routes of a loopback server, kept so that every start of it
// serves the same ones.
class Routes {
  public:
    void Get(std::string pattern, httplib::Server::Handler handler) {
        routes_.emplace_back(std::move(pattern), std::move(handler));
    }
    void applyTo(httplib::Server& server) const {
        for (const auto& [pattern, handler] : routes_) {
            server.Get(pattern, handler);
        }
    }

  private:
    std::vector<std::pair<std::string, httplib::Server::Handler>> routes_;
};

// An HTTP server on 127.0.0.1 and a port of its own, in plain text or with a
// freshly made self-signed certificate. Routes are added before start().
// stop() closes the port until the next start(), which listens on the same
// port again. The destructor opens the gate, so held handlers return, and
// stops the server.
class LoopbackServer {
  public:
    enum class Tls { Off, SelfSigned };
    // Off: every reply closes its connection, so a stop never waits for an
    // idle client's keep-alive to run out.
    enum class KeepAlive { On, Off };

    explicit LoopbackServer(Tls tls = Tls::Off, KeepAlive keepAlive = KeepAlive::On);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    Routes& routes() { return routes_; }
    // Each does nothing when the server already is in that state.
    void start();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string url(std::string_view path) const;
    // The certificate to trust, as a PEM file; only with Tls::SelfSigned.
    const std::string& caFile() const { return certificate_->pemFile(); }

    Gate& gate() { return gate_; }

  private:
    std::unique_ptr<httplib::Server> makeServer();

    Tls tls_;
    KeepAlive keepAlive_;
    Routes routes_;
    std::unique_ptr<TestCertificate> certificate_;
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    // The socket the server listens on, as its options are set.
    socket_t listening_ = INVALID_SOCKET;
    std::thread thread_;
    Gate gate_;
};

}  // namespace velora::testing
