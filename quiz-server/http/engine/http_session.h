#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_set>

#include "quiz-server/http/engine/client_address.h"
#include "quiz-server/http/engine/connection_admission.h"
#include "quiz-server/http/engine/head_buffer.h"
#include "quiz-server/http/engine/http_engine.h"
#include "quiz-server/http/engine/idle_connections.h"
#include "quiz-server/http/engine/request_parser.h"
#include "quiz-server/http/engine/wire_reply.h"
#include "quiz-server/http/query_text.h"
#include "quiz-server/http/reply.h"

namespace velora::quiz_server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Tcp = asio::ip::tcp;
// A connection lives on one event loop, run by one thread, so its handlers
// never run at once and it needs no strand. Named by its concrete type: the
// type-erased default executor costs a few allocations per operation.
using LoopExecutor = asio::io_context::executor_type;
using Socket = asio::basic_stream_socket<Tcp, LoopExecutor>;
using TlsStream = asio::ssl::stream<Socket>;

// What every connection shares with the engine that accepted it.
struct SessionShared {
    SessionShared(const ServerLimits& serverLimits, std::vector<std::string> proxies,
                  const ConnectionAdmission& connectionAdmission, RequestHandler onRequest,
                  QuickHandler onQuick, LaterHandler onLater, ReplyObserver onReply,
                  asio::thread_pool& pool)
        : limits(serverLimits),
          trustedProxies(std::move(proxies)),
          admission(connectionAdmission),
          handler(std::move(onRequest)),
          quick(std::move(onQuick)),
          later(std::move(onLater)),
          observer(std::move(onReply)),
          workers(pool) {}

    const ServerLimits limits;
    const std::vector<std::string> trustedProxies;
    const ConnectionAdmission& admission;
    // Under pressure the longest-waiting of these is closed for a newcomer.
    IdleConnections idle;
    const RequestHandler handler;
    const QuickHandler quick;
    const LaterHandler later;
    const ReplyObserver observer;
    asio::thread_pool& workers;
    // Replies being made or sent; shutdown waits for them, up to its grace.
    std::atomic<int> answering{0};
    std::atomic<bool> stopping{false};
    // Called when the last reply is out while stopping.
    std::function<void()> lastAnswerDuringShutdown;
    // Every connection alive, so the ones still open when serving ends can be
    // closed at once rather than when the engine goes.
    std::mutex sessionsMutex;
    std::unordered_set<Session*> sessions;

    // A LaterHandler's answer comes from a thread the engine does not own, so
    // the engine counts the answers owed and waits for them before it goes.
    void expectLaterAnswer() {
        std::lock_guard lock(laterMutex);
        ++laterOwed;
    }
    void laterAnswered() {
        std::lock_guard lock(laterMutex);
        if (--laterOwed == 0) {
            laterNone.notify_all();
        }
    }
    void waitForLaterAnswers() {
        std::unique_lock lock(laterMutex);
        laterNone.wait(lock, [this] { return laterOwed == 0; });
    }

  private:
    std::mutex laterMutex;
    std::condition_variable laterNone;
    int laterOwed = 0;
};

// One client connection, plain or TLS. Everything it does runs on its event
// loop's thread; only the request handler runs elsewhere, on a worker thread
// (or the storage's own, for a LaterHandler). At any time exactly one
// deadline bounds what the connection waits for.
template <typename Stream>
class HttpSession final : public Session, public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    // `peer` is the socket's peer address; `proxied` when it is a trusted
    // proxy, whose pooled connections are never closed for a newcomer and
    // keep their whole timeouts. Any other is made waiting for its first
    // request, and the engine lists it as such before it starts.
    HttpSession(Stream stream, ConnectionAdmission::Ticket ticket, std::string peer, bool proxied,
                SessionShared& shared)
        : stream_(std::move(stream)),
          timer_(stream_.get_executor()),
          buffer_(shared.limits.maxHeaderBytes + kBodySlack),
          ticket_(std::move(ticket)),
          peer_(std::move(peer)),
          proxied_(proxied),
          waitingForRequest_(!proxied),
          shared_(shared) {
        std::lock_guard lock(shared_.sessionsMutex);
        shared_.sessions.insert(this);
    }

    ~HttpSession() {
        shared_.idle.remove(this);
        std::lock_guard lock(shared_.sessionsMutex);
        shared_.sessions.erase(this);
    }

    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void closeSocket() override {
        beast::error_code ignored;
        socket().close(ignored);
    }

    void evict() override {
        asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
            if (self->waitingForRequest_) {
                self->closeNow();
            }
        });
    }

    // The first request's time counts from here, the TLS handshake included.
    void start() {
        arm(headLimit(), Phase::Handshake);
        if constexpr (kTls) {
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) {
                                            return self->closeNow();
                                        }
                                        self->phase_ = Phase::Head;
                                        self->readRequest();
                                    });
        } else {
            phase_ = Phase::Head;
            readRequest();
        }
    }

    auto executor() { return stream_.get_executor(); }

  private:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;
    // Room past the header cap for the small body a request may carry.
    static constexpr std::size_t kBodySlack = 2048;
    static constexpr std::size_t kFirstRead = 512;
    // After a refusal the rest of the request is read and dropped for a
    // moment, so closing does not reset the connection before the client has
    // the reply.
    static constexpr std::chrono::seconds kLingerTime{1};
    static constexpr std::size_t kLingerBytes = 64 * 1024;

    enum class Phase { Handshake, Idle, Head, Write, Linger };

    Socket& socket() { return beast::get_lowest_layer(stream_); }

    // The timer is moved only when a wait must end sooner than the one under
    // way; otherwise that wait ends, finds the later deadline and waits on.
    // Each request would else cancel and start a wait three times.
    void arm(std::chrono::milliseconds limit, Phase phase) {
        phase_ = phase;
        armed_ = true;
        deadline_ = std::chrono::steady_clock::now() + limit;
        if (!waiting_ || deadline_ < timer_.expiry()) {
            wait();
        }
    }

    void wait() {
        waiting_ = true;
        timer_.expires_at(deadline_);
        timer_.async_wait(
            [self = this->shared_from_this(), started = ++generation_](beast::error_code ec) {
                // A wait that was moved is done with; its successor carries on.
                if (started != self->generation_) {
                    return;
                }
                self->waiting_ = false;
                if (ec || !self->armed_) {
                    return;
                }
                if (std::chrono::steady_clock::now() < self->deadline_) {
                    return self->wait();
                }
                self->onTimeout();
            });
    }

    void disarm() { armed_ = false; }

    void onTimeout() {
        beast::error_code ignored;
        if (phase_ == Phase::Head) {
            // The read ends with an error and the client is told why.
            timedOut_ = true;
            socket().cancel(ignored);
        } else {
            closeNow();
        }
    }

    // Crowded, a connection gets less time to wait for nothing; a proxy's
    // carry other clients' requests and keep theirs.
    static constexpr std::chrono::milliseconds kCrowdedIdle{1000};
    static constexpr std::chrono::milliseconds kCrowdedHead{4000};

    std::chrono::milliseconds idleLimit() const {
        return !proxied_ && shared_.admission.crowded()
                   ? std::min(shared_.limits.idleTimeout, kCrowdedIdle)
                   : shared_.limits.idleTimeout;
    }

    std::chrono::milliseconds headLimit() const {
        return !proxied_ && shared_.admission.crowded()
                   ? std::min(shared_.limits.requestTimeout, kCrowdedHead)
                   : shared_.limits.requestTimeout;
    }

    // Whether the connection waits for a request to begin, and so may be
    // closed for a newcomer.
    void waitForRequest(bool waiting) {
        waitingForRequest_ = waiting;
        if (proxied_) {
            return;
        }
        if (waiting) {
            shared_.idle.add(this, this->weak_from_this());
        } else {
            shared_.idle.remove(this);
        }
    }

    // The next request: at once when bytes of it are already here, otherwise
    // after a wait for its first bytes (a kept-alive connection's idle wait;
    // a new one's counts towards its first request's time).
    void readRequest() {
        buffer_.reading(parser_.emplace(shared_.limits));
        if (buffer_.size() > 0) {
            waitForRequest(false);
            started_ = std::chrono::steady_clock::now();
            return readHead();
        }
        if (served_ > 0) {
            waitForRequest(true);
            arm(idleLimit(), Phase::Idle);
        } else {
            // A new connection's request counts from the end of its handshake.
            started_ = std::chrono::steady_clock::now();
        }
        stream_.async_read_some(
            buffer_.prepare(kFirstRead),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t bytes) {
                self->buffer_.commit(bytes);
                self->waitForRequest(false);
                if (ec) {
                    return self->closeNow();
                }
                if (self->served_ > 0) {
                    self->started_ = std::chrono::steady_clock::now();
                    self->arm(self->headLimit(), Phase::Head);
                }
                self->readHead();
            });
    }

    void readHead() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             self->onRequest(ec);
                         });
    }

    void onRequest(beast::error_code ec) {
        disarm();
        const RequestParser& parser = *parser_;
        if (timedOut_) {
            if (buffer_.size() == 0 && !parser.got_some()) {
                return closeNow();
            }
            return refuse(408, parser);
        }
        if (parser.refusal() == RequestRefusal::TargetTooLong) {
            return refuse(414, parser);
        }
        if (parser.refusal() == RequestRefusal::TooManyHeaders || ec == http::error::header_limit ||
            ec == http::error::buffer_overflow) {
            return refuse(431, parser);
        }
        if (ec == http::error::body_limit) {
            return refuse(413, parser);
        }
        if (parser.refusal() == RequestRefusal::UnknownTransferCoding) {
            return refuse(501, parser);
        }
        if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
            (ec && ec.category() != http::make_error_code(http::error::bad_target).category())) {
            return closeNow();
        }
        if (ec) {
            return refuse(400, parser);
        }
        ++served_;
        keepAlive_ = parser.keep_alive() && served_ < shared_.limits.maxRequestsPerConnection &&
                     !shared_.stopping;
        headOnly_ = parser.method() == "HEAD";
        version_ = parser.version();
        HttpRequest request = requestOf(parser, decodedPath(parser.target()));
        request.userAgent = parser.userAgent();
        request.referer = parser.referer();
        request.authorization = parser.authorization();
        request.acceptEncoding = parser.acceptEncoding();
        request.ifNoneMatch = parser.ifNoneMatch();
        request.origin = parser.origin();
        request.host = parser.host();
        request.contentType = parser.contentType();
        request.body = parser.body();
        ++shared_.answering;
        if (auto prepared = shared_.quick ? shared_.quick(request) : nullptr) {
            if (shared_.observer) {
                shared_.observer(request, prepared->reply);
            }
            return send(std::move(prepared));
        }
        if (shared_.later) {
            if (!laterRequest_) {
                laterRequest_ = std::make_unique<HttpRequest>();
            }
            *laterRequest_ = std::move(request);
            shared_.expectLaterAnswer();
            if (shared_.later(*laterRequest_, answerLater())) {
                return;
            }
            shared_.laterAnswered();
            request = std::move(*laterRequest_);
        }
        asio::post(shared_.workers, [self = this->shared_from_this(),
                                     request = std::move(request)]() mutable {
            HttpReply reply = self->shared_.handler(request);
            if (self->shared_.observer) {
                self->shared_.observer(request, reply);
            }
            asio::post(self->stream_.get_executor(), [self, reply = std::move(reply)]() mutable {
                self->write(std::move(reply));
            });
        });
    }

    // The reply comes on another thread and is sent from this connection's
    // loop. That thread gives its hold on the connection to the loop, so the
    // connection never ends there, where the engine may be gone.
    Answer answerLater() {
        return [self = this->shared_from_this()](HttpReply reply) mutable {
            SessionShared& shared = self->shared_;
            const auto executor = self->stream_.get_executor();
            asio::post(executor, [self = std::move(self), reply = std::move(reply)]() mutable {
                if (self->shared_.observer) {
                    self->shared_.observer(*self->laterRequest_, reply);
                }
                self->write(std::move(reply));
            });
            shared.laterAnswered();
        };
    }

    // A request that is answered without reaching the routes; the connection
    // closes after the reply.
    void refuse(int status, const RequestParser& parser) {
        keepAlive_ = false;
        lingerAfterReply_ = true;
        version_ = parser.version();
        HttpReply reply;
        replyText(reply, status, shortBodyFor(status));
        if (shared_.observer) {
            HttpRequest request =
                requestOf(parser, parser.target().empty() ? "-" : decodedPath(parser.target()));
            if (request.method.empty()) {
                request.method = "-";
            }
            request.userAgent = parser.userAgent();
            asio::post(shared_.workers, [&shared = shared_, request = std::move(request), reply] {
                shared.observer(request, reply);
            });
        }
        ++shared_.answering;
        write(std::move(reply));
    }

    // What every request passes on, whether the routes answer it or not.
    HttpRequest requestOf(const RequestParser& parser, std::string path) const {
        HttpRequest request;
        request.method = parser.method();
        request.target = parser.target();
        request.path = std::move(path);
        request.remoteAddress = clientAddress(peer_, parser.forwardedFor(), shared_.trustedProxies);
        request.clientKey = clientKey(request.remoteAddress, shared_.limits.ipv6PrefixBits);
        request.version = parser.version();
        request.started = started_;
        // A listed proxy that did the TLS says so; anyone else's word is not taken.
        request.secure = kTls || (proxied_ && beast::iequals(parser.forwardedProto(), "https"));
        return request;
    }

    void write(HttpReply reply) {
        if (reply.sharedBody) {
            return writeShared(std::move(reply));
        }
        auto& response =
            response_.emplace(wireResponse(std::move(reply), version_, keepAlive_, headOnly_));
        arm(shared_.limits.requestTimeout, Phase::Write);
        http::async_write(stream_, response,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              self->onWritten(ec);
                          });
    }

    // A shared body is sent from where it is: the connection holds its head
    // and a reference, whatever the client leaves unread.
    void writeShared(HttpReply reply) {
        head_ = wireHead(reply, version_, keepAlive_);
        sharedBody_ = std::move(reply.sharedBody);
        const std::array<asio::const_buffer, 2> buffers{
            asio::buffer(head_), headOnly_ ? asio::const_buffer() : asio::buffer(*sharedBody_)};
        arm(shared_.limits.requestTimeout, Phase::Write);
        asio::async_write(stream_, buffers,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              self->onWritten(ec);
                          });
    }

    // A prepared reply goes out as its ready bytes when they fit the request.
    void send(std::shared_ptr<const PreparedReply> prepared) {
        if (version_ != 11 || !keepAlive_ || headOnly_) {
            return write(prepared->reply);
        }
        prepared_ = std::move(prepared);
        arm(shared_.limits.requestTimeout, Phase::Write);
        asio::async_write(stream_, asio::buffer(prepared_->wire),
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              self->onWritten(ec);
                          });
    }

    void onWritten(beast::error_code ec) {
        disarm();
        response_.reset();
        prepared_.reset();
        sharedBody_.reset();
        head_.clear();
        if (--shared_.answering == 0 && shared_.stopping && shared_.lastAnswerDuringShutdown) {
            shared_.lastAnswerDuringShutdown();
        }
        if (ec) {
            return closeNow();
        }
        if (lingerAfterReply_) {
            return lingerThenClose();
        }
        if (!keepAlive_) {
            return closeNow();
        }
        readRequest();
    }

    void lingerThenClose() {
        beast::error_code ignored;
        socket().shutdown(Socket::shutdown_send, ignored);
        arm(kLingerTime, Phase::Linger);
        buffer_.clear();
        drain();
    }

    void drain() {
        socket().async_read_some(
            buffer_.prepare(kFirstRead),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t bytes) {
                self->lingered_ += bytes;
                if (ec || self->lingered_ > kLingerBytes) {
                    return self->closeNow();
                }
                self->drain();
            });
    }

    void closeNow() {
        waitForRequest(false);
        disarm();
        timer_.cancel();
        ticket_.giveBack();
        beast::error_code ignored;
        socket().shutdown(Socket::shutdown_both, ignored);
        socket().close(ignored);
    }

    Stream stream_;
    asio::basic_waitable_timer<std::chrono::steady_clock,
                               asio::wait_traits<std::chrono::steady_clock>, LoopExecutor>
        timer_;
    std::uint64_t generation_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
    bool armed_ = false;
    bool waiting_ = false;
    Phase phase_ = Phase::Handshake;
    bool timedOut_ = false;
    std::chrono::steady_clock::time_point started_{};
    HeadBuffer buffer_;
    std::optional<RequestParser> parser_;
    std::optional<http::response<http::string_body>> response_;
    std::shared_ptr<const PreparedReply> prepared_;
    std::string head_;
    std::shared_ptr<const std::string> sharedBody_;
    // The request a LaterHandler took, until it is answered; made on the
    // first request read, so a connection that never sends one costs no more.
    std::unique_ptr<HttpRequest> laterRequest_;
    ConnectionAdmission::Ticket ticket_;
    const std::string peer_;
    const bool proxied_;
    bool waitingForRequest_;
    SessionShared& shared_;
    unsigned served_ = 0;
    int version_ = 11;
    bool keepAlive_ = false;
    bool headOnly_ = false;
    bool lingerAfterReply_ = false;
    std::size_t lingered_ = 0;
};

}  // namespace velora::quiz_server
