// quiz-server/http/engine: the HTTP engine on Beast over Asio (sockets, TLS,
// reading requests, limits, admission, the wire form of replies); only the
// server's composition includes it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quiz-server/http/engine/server_limits.h"
#include "quiz-server/http/http_message.h"
#include "quiz-server/http/request_handlers.h"

namespace velora::quiz_server {

struct TlsFiles {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
};

struct EngineConfig {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port
    std::optional<TlsFiles> tls;
    // Threads that read and write sockets, each running an event loop of its
    // own; they never wait on storage.
    int ioThreads = 1;
    // Threads that run the request handler (storage work).
    int workerThreads = 4;
    ServerLimits limits;
    // Peers whose X-Forwarded-For names the client (a load balancer); their
    // own connections are not held to the per-address limit.
    std::vector<std::string> trustedProxies;
};

// The event-driven HTTP(S)/1.1 front: a few I/O threads serve every
// connection, so a slow or idle client costs a socket and a few kilobytes,
// never a thread. Connections are dealt out to the I/O threads' loops in
// turn; requests are handed to a pool of worker threads.
class HttpEngine {
  public:
    // Throws when the TLS certificate or key cannot be loaded.
    HttpEngine(const EngineConfig& config, RequestHandler handler, ReplyObserver observer,
               QuickHandler quick = {}, LaterHandler later = {});
    ~HttpEngine();
    HttpEngine(const HttpEngine&) = delete;
    HttpEngine& operator=(const HttpEngine&) = delete;

    // Binds the listening socket; returns the port. Throws when that fails.
    int bind();
    // Serves until stop(); returns false if serving failed. The engine may go
    // only once this has returned; it first waits for the answers a
    // LaterHandler still owes.
    bool run();
    // Safe from any thread, also before run(). Requests being answered get the
    // shutdown grace to finish; then run() returns whatever the clients do.
    void stop();

    // Connections open now (for tests and diagnostics).
    std::size_t openConnections() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velora::quiz_server
