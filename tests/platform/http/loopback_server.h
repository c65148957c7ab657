#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

#include "tests/platform/http/test_certificate.h"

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

// An HTTP server on 127.0.0.1 and a port of its own, in plain text or with a
// freshly made self-signed certificate. Routes are added through routes()
// before start(); the destructor opens the gate, so held handlers return, and
// stops the server.
class LoopbackServer {
  public:
    enum class Tls { Off, SelfSigned };

    explicit LoopbackServer(Tls tls = Tls::Off);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes() { return *server_; }
    void start();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string url(std::string_view path) const;
    // The certificate to trust, as a PEM file; only with Tls::SelfSigned.
    const std::string& caFile() const { return certificate_->pemFile(); }

    Gate& gate() { return gate_; }

  private:
    std::unique_ptr<TestCertificate> certificate_;
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    Gate gate_;
};

}  // namespace velora::testing
