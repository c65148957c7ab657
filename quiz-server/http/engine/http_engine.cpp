#include "quiz-server/http/engine/http_engine.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/system/system_error.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "quiz-server/http/engine/http_session.h"

namespace velora::quiz_server {
namespace {

using namespace std::chrono_literals;

// Sent on a connection over a connection limit, with one non-blocking write:
// the refused client costs nothing more.
constexpr std::string_view kBusyReply =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 11\r\n"
    "Connection: close\r\n"
    "\r\n"
    "server busy";

constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

constexpr int kUnsentKernelBytes = 16 * 1024;

// Out of descriptors or memory, accepting again at once would spin.
constexpr auto kAcceptRetry = 50ms;

std::optional<asio::ssl::context> makeTlsContext(const std::optional<TlsFiles>& files) {
    if (!files) {
        return std::nullopt;
    }
    try {
        asio::ssl::context context(asio::ssl::context::tls_server);
        context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                            asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                            asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
        // TLS 1.2 offers forward secrecy and authenticated encryption only (no
        // CBC suite, so nothing of LUCKY13's kind), and the server picks in
        // its own order: AES-GCM, which processors speed up, before ChaCha20.
        // TLS 1.3's suites are all of that kind already.
        ::SSL_CTX_set_options(context.native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);
        if (::SSL_CTX_set_cipher_list(context.native_handle(), kTls12Ciphers) != 1) {
            throw std::runtime_error("the TLS 1.2 cipher list is not supported");
        }
        context.use_certificate_chain_file(files->certificate.string());
        context.use_private_key_file(files->privateKey.string(), asio::ssl::context::pem);
        return context;
    } catch (const boost::system::system_error&) {
        throw std::runtime_error("cannot load the TLS certificate or its private key");
    }
}

// A handler that throws answers 500; the details go to stderr only.
RequestHandler guarded(RequestHandler handler) {
    return [handler = std::move(handler)](const HttpRequest& request) {
        try {
            return handler(request);
        } catch (...) {
            return failedReply(request.path, std::current_exception());
        }
    };
}

// One event loop for each I/O thread: threads that share one loop contend for
// its queue and its epoll set.
std::vector<std::unique_ptr<asio::io_context>> makeLoops(int count) {
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = 0; i < std::max(1, count); ++i) {
        loops.push_back(std::make_unique<asio::io_context>(1));
    }
    return loops;
}

std::vector<std::string> keysOf(const std::vector<std::string>& addresses, int ipv6PrefixBits) {
    std::vector<std::string> keys;
    for (const auto& address : addresses) {
        keys.push_back(clientKey(address, ipv6PrefixBits));
    }
    return keys;
}

// The reason alone ("Address already in use"), for the message that names the address.
void failIf(const beast::error_code& ec) {
    if (ec) {
        throw std::runtime_error(ec.message());
    }
}

}  // namespace

class HttpEngine::Impl {
  public:
    Impl(const EngineConfig& config, RequestHandler handler, ReplyObserver observer,
         QuickHandler quick, LaterHandler later)
        : config_(config),
          admission_(config.limits.maxConnections, config.limits.maxConnectionsPerAddress,
                     keysOf(config.trustedProxies, config.limits.ipv6PrefixBits)),
          workers_(static_cast<std::size_t>(std::max(1, config.workerThreads))),
          shared_(config.limits, config.trustedProxies, admission_, guarded(std::move(handler)),
                  std::move(quick), std::move(later), std::move(observer), workers_),
          tls_(makeTlsContext(config.tls)),
          loops_(makeLoops(config.ioThreads)),
          acceptor_(asio::make_strand(*loops_.front())),
          acceptRetry_(acceptor_.get_executor()),
          graceTimer_(acceptor_.get_executor()) {
        shared_.lastAnswerDuringShutdown = [this] { stopLoops(); };
    }

    ~Impl() {
        stop();
        stopLoops();
        // Jobs still running finish before the connections they answer go.
        shared_.waitForLaterAnswers();
        workers_.join();
    }

    int bind() {
        beast::error_code ec;
        Tcp::resolver resolver(*loops_.front());
        const auto endpoints = resolver.resolve(config_.host, std::to_string(config_.port),
                                                Tcp::resolver::passive, ec);
        failIf(ec);
        const Tcp::endpoint endpoint = endpoints.begin()->endpoint();
        acceptor_.open(endpoint.protocol(), ec);
        failIf(ec);
        // SO_REUSEADDR only, so a restart need not wait for the old connections'
        // TIME_WAIT. Never SO_REUSEPORT: a second server on the port must fail
        // here, not quietly take half of its connections.
        acceptor_.set_option(Tcp::acceptor::reuse_address(true), ec);
        failIf(ec);
        acceptor_.bind(endpoint, ec);
        failIf(ec);
        // The kernel's cap (somaxconn, 4096 by default), so a burst of
        // connections waits in the queue rather than being refused.
        acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        failIf(ec);
        return acceptor_.local_endpoint().port();
    }

    bool run() {
        if (stopRequested_) {
            return true;
        }
        asio::post(acceptor_.get_executor(), [this] { accept(); });
        std::atomic<bool> failed{false};
        const auto serve = [this, &failed](asio::io_context& loop) {
            // A loop with no connection yet must not end for want of work.
            const auto busy = asio::make_work_guard(loop);
            try {
                loop.run();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "quiz-server: serving failed: %s\n", e.what());
                failed = true;
                stopLoops();
            }
        };
        std::vector<std::thread> others;
        for (std::size_t i = 1; i < loops_.size(); ++i) {
            others.emplace_back(serve, std::ref(*loops_[i]));
        }
        serve(*loops_.front());
        for (auto& thread : others) {
            thread.join();
        }
        std::lock_guard lock(shared_.sessionsMutex);
        for (Session* session : shared_.sessions) {
            session->closeSocket();
        }
        return !failed;
    }

    void stop() {
        stopRequested_ = true;
        asio::post(acceptor_.get_executor(), [this] { beginShutdown(); });
    }

    std::size_t openConnections() const { return admission_.open(); }

  private:
    void accept() {
        if (shared_.stopping) {
            return;
        }
        asio::io_context& loop = *loops_[nextLoop_++ % loops_.size()];
        acceptor_.async_accept(loop.get_executor(), [this](beast::error_code ec, Socket socket) {
            if (ec == asio::error::operation_aborted || shared_.stopping) {
                return;
            }
            if (ec) {
                acceptRetry_.expires_after(kAcceptRetry);
                acceptRetry_.async_wait([this](beast::error_code waited) {
                    if (!waited) {
                        accept();
                    }
                });
                return;
            }
            admit(std::move(socket));
            accept();
        });
    }

    void admit(Socket socket) {
        beast::error_code ec;
        const Tcp::endpoint peer = socket.remote_endpoint(ec);
        if (ec) {
            return;
        }
        std::string address = addressText(peer.address());
        const std::string key = clientKey(address, config_.limits.ipv6PrefixBits);
        auto ticket = admission_.admit(key);
        // Crowded, each newcomer closes the connection that has waited longest
        // for nothing, so idle ones cannot keep the slots from clients that
        // send; at the total, the newcomer takes that one's place. A client
        // over its own address's limit closes nobody's.
        if (ticket ? admission_.crowded() : admission_.full() && admission_.roomFor(key)) {
            if (const auto longest = shared_.idle.takeLongestWaiting()) {
                if (!ticket) {
                    ticket.emplace(std::move(*admission_.admit(key, true)));
                }
                longest->evict();
            }
        }
        if (!ticket) {
            return refuseBusy(std::move(socket), address);
        }
        const bool proxied = std::find(config_.trustedProxies.begin(), config_.trustedProxies.end(),
                                       address) != config_.trustedProxies.end();
        // Replies are a few bytes; without this, Nagle's algorithm and delayed
        // ACKs hold each keep-alive reply back for tens of milliseconds.
        socket.set_option(Tcp::no_delay(true), ec);
        // What the kernel holds unsent for the connection, beyond what is in
        // flight: without a bound a client that never reads leaves megabytes
        // of a large file queued, and a few thousand of them exhaust the
        // machine's TCP memory and slow every other connection.
        ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_NOTSENT_LOWAT, &kUnsentKernelBytes,
                     sizeof kUnsentKernelBytes);
        if (tls_) {
            start(std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(socket), *tls_),
                                                           std::move(*ticket), std::move(address),
                                                           proxied, shared_),
                  proxied);
        } else {
            start(std::make_shared<HttpSession<Socket>>(std::move(socket), std::move(*ticket),
                                                        std::move(address), proxied, shared_),
                  proxied);
        }
    }

    // Listed as waiting here, before the next accept, so a newcomer finds
    // every connection that has sent nothing yet.
    template <typename ConcreteSession>
    void start(std::shared_ptr<ConcreteSession> session, bool proxied) {
        if (!proxied) {
            shared_.idle.add(session.get(), session);
        }
        auto executor = session->executor();
        asio::post(executor, [session = std::move(session)] { session->start(); });
    }

    void refuseBusy(Socket socket, const std::string& address) {
        beast::error_code ignored;
        // TLS would need a handshake first: that client is just closed.
        if (!tls_) {
            socket.non_blocking(true, ignored);
            socket.send(asio::buffer(kBusyReply), 0, ignored);
            socket.shutdown(Socket::shutdown_send, ignored);
        }
        socket.close(ignored);
        if (shared_.observer) {
            asio::post(workers_, [this, address] {
                HttpReply reply;
                replyText(reply, 503, shortBodyFor(503));
                if (tls_) {
                    reply.body.clear();
                }
                HttpRequest unread;
                unread.method = "-";
                unread.path = "-";
                unread.remoteAddress = address;
                shared_.observer(unread, reply);
            });
        }
    }

    void beginShutdown() {
        if (shared_.stopping.exchange(true)) {
            return;
        }
        beast::error_code ignored;
        acceptor_.close(ignored);
        acceptRetry_.cancel();
        if (shared_.answering == 0) {
            return stopLoops();
        }
        graceTimer_.expires_after(config_.limits.shutdownGrace);
        graceTimer_.async_wait([this](beast::error_code ec) {
            if (!ec) {
                stopLoops();
            }
        });
    }

    void stopLoops() {
        for (const auto& loop : loops_) {
            loop->stop();
        }
    }

    const EngineConfig config_;
    ConnectionAdmission admission_;
    asio::thread_pool workers_;
    SessionShared shared_;
    std::optional<asio::ssl::context> tls_;
    // Declared after what the connections use, so the connections still queued
    // in them are freed first.
    std::vector<std::unique_ptr<asio::io_context>> loops_;
    Tcp::acceptor acceptor_;
    asio::steady_timer acceptRetry_;
    asio::steady_timer graceTimer_;
    std::atomic<bool> stopRequested_{false};
    // Touched on the acceptor's strand only.
    std::size_t nextLoop_ = 0;
};

HttpEngine::HttpEngine(const EngineConfig& config, RequestHandler handler, ReplyObserver observer,
                       QuickHandler quick, LaterHandler later)
    : impl_(std::make_unique<Impl>(config, std::move(handler), std::move(observer),
                                   std::move(quick), std::move(later))) {}

HttpEngine::~HttpEngine() = default;

int HttpEngine::bind() {
    return impl_->bind();
}

bool HttpEngine::run() {
    return impl_->run();
}

void HttpEngine::stop() {
    impl_->stop();
}

std::size_t HttpEngine::openConnections() const {
    return impl_->openConnections();
}

}  // namespace velora::quiz_server
