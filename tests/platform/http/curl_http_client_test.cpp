#include "platform/http/curl_http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "tests/support/loopback_server.h"

namespace velora::platform {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using velora::testing::LoopbackServer;
using namespace std::chrono_literals;

// "Ayşe Işık,95" in windows-1254 and iso-8859-9, which agree on these letters.
constexpr const char* kTurkishBytes =
    "Ay\xFE"
    "e I\xFE\xFDk,95";
constexpr const char* kTurkishUtf8 = "Ayşe Işık,95";

// A port on loopback where nothing listens: the socket is bound but never
// listens, so a connection to it is refused for as long as it is open.
class RefusingPort {
  public:
    RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        // Zeroing leaves the port at 0, which asks the system to pick a free one; getsockname then
        // reports which it chose. If either call fails, port_ stays 0, and the test using it
        // checks for that.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() { close(fd_); }
    // A copy would close the same descriptor a second time, and by then the number could belong to
    // another socket.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

  private:
    int fd_;
    int port_ = 0;
};

class CurlHttpClientTest : public ::testing::Test {
  protected:
    // Keeps expected warnings out of the test output; tests read the lines through logged.
    CurlHttpClientTest() { log.setStderr(false); }

    // Waits for the outcome the way the main loop does: draining the queue.
    HttpOutcome await(HttpRequest& request) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // Calls the awaitable's functions by hand, with no coroutine involved. await_resume() is
        // reached only once await_ready() is true; on a timeout the test has already failed and an
        // empty outcome is returned.
        while (!request.await_ready()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the request did not complete";
                return {};
            }
            mainThread.drain();
            std::this_thread::sleep_for(1ms);
        }
        return request.await_resume();
    }

    HttpOutcome fetch(HttpClient& client, const std::string& url) {
        // The request is a named local so that it lives until its outcome is taken; dropping it
        // earlier would abandon the transfer.
        HttpRequest request = client.get(url);
        return await(request);
    }

    // For requests whose HttpRequest is already gone, so there is nothing to await. The loop can
    // end by deadline as well as by success, hence the check after it.
    void drainUntilSettled(const HttpClient& client) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (client.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            mainThread.drain();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(client.inFlight(), 0u);
    }

    // Declared before logged, whose initialiser uses it. Clients are locals of the test bodies, so
    // they are destroyed before the log and the queue they were given.
    Log log;
    LogCapture logged{log};
    MainThreadQueue mainThread;
};

class PlainServerTest : public CurlHttpClientTest {
  protected:
    void SetUp() override {
        auto& routes = server.routes();
        const auto reply = [&routes](const char* path, int status, std::string body,
                                     const char* type) {
            routes.Get(path, [=](const httplib::Request&, httplib::Response& response) {
                response.status = status;
                response.set_content(body, type);
            });
        };
        reply("/empty", 200, "", "text/plain");
        reply("/missing", 404, "sayfa yok", "text/plain");
        reply("/broken", 500, "hata sayfası", "text/html; charset=utf-8");
        reply("/cp1254", 200, kTurkishBytes, "text/plain; charset=windows-1254");
        reply("/latin5", 200, kTurkishBytes, "text/plain; Charset=\"ISO-8859-9\"");
        reply("/unknown", 200, "Deniz,120", "text/plain; charset=x-velora-unknown");
        reply("/raw", 200,
              "a\xFF"
              "b",
              "text/plain");
        routes.Get("/hop", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(server.url("/empty"));
        });
        routes.Get("/hop-missing", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(server.url("/missing"));
        });
        routes.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            std::this_thread::sleep_for(20ms);
            response.set_content(request.get_param_value("n"), "text/plain");
        });
        routes.Get("/port", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::to_string(request.remote_port), "text/plain");
        });
        // A feed with a tag, answered 304 when asked with it.
        routes.Get("/tagged", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("ETag", "\"v7\"");
            if (request.get_header_value("If-None-Match") == "\"v7\"") {
                response.status = 304;
                return;
            }
            response.set_content("{}", "application/json");
        });
        routes.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            server.gate().wait();
            response.set_content("Deniz,120", "text/plain");
        });
        server.start();
    }

    LoopbackServer server;
};

struct ReplyCase {
    const char* path;
    const char* error;
    const char* body;
};

TEST_F(PlainServerTest, OutcomeFollowsStatusAndCharset) {
    const ReplyCase cases[] = {
        // Below 400 is success, even with nothing in the body.
        {"/empty", "", ""},
        // 400 and above fail, and the error page is still the body.
        {"/missing", "404 Not Found", "sayfa yok"},
        {"/broken", "500 Internal Server Error", "hata sayfası"},
        {"/cp1254", "", kTurkishUtf8},
        {"/latin5", "", kTurkishUtf8},
        // No charset named: UTF-8, with what is not UTF-8 replaced.
        {"/raw", "",
         "a\xEF\xBF\xBD"
         "b"},
        // Only the last response of a redirect counts.
        {"/hop-missing", "404 Not Found", "sayfa yok"},
    };
    CurlHttpClient client(mainThread, log);
    for (const ReplyCase& c : cases) {
        const HttpOutcome outcome = fetch(client, server.url(c.path));
        EXPECT_EQ(outcome.error, c.error) << c.path;
        EXPECT_EQ(outcome.body, c.body) << c.path;
    }
}

TEST_F(PlainServerTest, AConditionalRequestGetsTheTagAndItsNotModified) {
    CurlHttpClient client(mainThread, log);
    const HttpOutcome whole = fetch(client, server.url("/tagged"));
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.etag, "\"v7\"");
    EXPECT_EQ(whole.body, "{}");
    HttpRequest again = client.get(server.url("/tagged"), {.ifNoneMatch = whole.etag});
    const HttpOutcome unchanged = await(again);
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_EQ(unchanged.error, "");
    EXPECT_EQ(unchanged.body, "");
    EXPECT_EQ(unchanged.etag, "\"v7\"");
    HttpRequest stale = client.get(server.url("/tagged"), {.ifNoneMatch = "\"v6\""});
    EXPECT_EQ(await(stale).status, 200);
    EXPECT_EQ(fetch(client, server.url("/missing")).status, 404);
    EXPECT_EQ(fetch(client, server.url("/missing")).etag, "");
}

TEST_F(PlainServerTest, UnknownCharsetReadsAsUtf8WithOneWarning) {
    CurlHttpClient client(mainThread, log);
    const HttpOutcome outcome = fetch(client, server.url("/unknown"));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.body, "Deniz,120");
    const auto lines = logged.lines();
    // Looks for the charset's name and not the full message, so the wording can change, but a
    // second line naming it fails the test.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("x-velora-unknown") != std::string::npos;
                            }),
              1);
}

TEST_F(PlainServerTest, RedirectsAreFollowedOnlyWithinTheOrigin) {
    LoopbackServer elsewhere;
    std::atomic<int> reachedElsewhere{0};
    elsewhere.routes().Get("/dorvak/display.php",
                           [&](const httplib::Request&, httplib::Response& response) {
                               ++reachedElsewhere;
                               response.set_content("Deniz,120", "text/plain");
                           });
    elsewhere.start();
    server.routes().Get("/away", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(elsewhere.url("/dorvak/display.php"));
    });
    server.routes().Get("/loop", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/loop");
    });
    server.stop();
    server.start();

    CurlHttpClient client(mainThread, log);
    const HttpOutcome followed = fetch(client, server.url("/hop"));
    EXPECT_EQ(followed.error, "");
    const struct {
        const char* path;
        const char* mentions;
    } refused[] = {
        {"/away", "another origin (http://127.0.0.1:"},
        {"/loop", "more than 10"},
    };
    for (const auto& c : refused) {
        const HttpOutcome outcome = fetch(client, server.url(c.path));
        EXPECT_THAT(outcome.error, HasSubstr(c.mentions)) << c.path;
        EXPECT_EQ(outcome.body, "") << c.path;
    }
    EXPECT_EQ(reachedElsewhere, 0);
}

TEST_F(PlainServerTest, NoAnswerGivesCurlsDescriptionAndNoBody) {
    const RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    // Only a fragment of each description is matched; "onnect" fits both "Connect" and "connect".
    // The .invalid top-level domain is reserved, so the second name is never registered.
    const struct {
        std::string url;
        const char* mentions;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/dorvak/display.php", "onnect"},
        {"http://velora-no-such-host.invalid/dorvak/display.php", "resolve"},
    };
    CurlHttpClient client(mainThread, log);
    for (const auto& c : cases) {
        const HttpOutcome outcome = fetch(client, c.url);
        EXPECT_THAT(outcome.error, HasSubstr(c.mentions)) << c.url;
        EXPECT_EQ(outcome.body, "") << c.url;
    }
}

TEST_F(PlainServerTest, ConcurrentRequestsEachGetTheirOwnOutcome) {
    CurlHttpClient client(mainThread, log);
    std::vector<HttpRequest> requests;
    for (int n = 0; n < 20; ++n) {
        // The vector grows while earlier requests are in flight, so an HttpRequest must still
        // receive its outcome after being moved to a new place.
        requests.push_back(client.get(server.url("/echo?n=" + std::to_string(n))));
    }
    for (int n = 0; n < 20; ++n) {
        // Draining for one request may complete later ones too, in whatever order the replies
        // come. Their outcomes have to wait in their own HttpRequest until this loop reaches them.
        EXPECT_EQ(await(requests[static_cast<std::size_t>(n)]).body, std::to_string(n));
    }
}

TEST_F(PlainServerTest, ReusesTheConnection) {
    CurlHttpClient client(mainThread, log);
    const std::string first = fetch(client, server.url("/port")).body;
    const std::string second = fetch(client, server.url("/port")).body;
    // Two failed requests would both have empty bodies and compare equal, so the first must hold a
    // real port.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST_F(PlainServerTest, ADroppedRequestIsForgottenAndTheClientGoesOn) {
    CurlHttpClient client(mainThread, log);
    std::optional<HttpRequest> dropped = client.get(server.url("/held"));
    // Waits until the handler is blocked at the gate, so the request is dropped with the server
    // already working on it and not before it was sent.
    while (server.gate().waiting() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    dropped.reset();
    server.gate().open();
    // The gate is open by now, so a late reply may still arrive for a request that no longer
    // exists; the client must settle and then serve a new one.
    drainUntilSettled(client);
    EXPECT_EQ(fetch(client, server.url("/empty")).error, "");
}

TEST_F(PlainServerTest, DestroyingTheClientDoesNotWaitForAReplyThatNeverComes) {
    // Outlives the client on purpose. The gate stays shut, so a destructor that waited for the
    // reply would never leave the block below.
    std::optional<HttpRequest> pending;
    {
        CurlHttpClient client(mainThread, log);
        pending = client.get(server.url("/held"));
        while (server.gate().waiting() == 0) {
            std::this_thread::sleep_for(1ms);
        }
    }
    // Runs whatever the client may have queued before it was destroyed; none of it may complete
    // the request.
    mainThread.drain();
    EXPECT_FALSE(pending->await_ready());
}

// Replies longer than the client takes: exactly at a small cap, one byte over
// it with its length announced, and one that never ends.
class ReplyCapTest : public CurlHttpClientTest {
  protected:
    static constexpr std::size_t kCap = 64 * 1024;

    void SetUp() override {
        auto& routes = server.routes();
        routes.Get("/at-cap", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(kCap, 'a'), "text/plain");
        });
        routes.Get("/over-cap", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(kCap + 1, 'a'), "text/plain");
        });
        routes.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain",
                                                  [this](std::size_t, httplib::DataSink& sink) {
                                                      // The reply is chunked and announces no length, so
                                                      // the client has to count what arrives. Four chunks
                                                      // of 16384 bytes make exactly kCap, and the fifth
                                                      // goes over it.
                                                      const std::string chunk(16 * 1024, 'e');
                                                      // A failed write is how the server learns that the
                                                      // client has closed the connection; returning false
                                                      // then ends the reply.
                                                      if (!sink.write(chunk.data(), chunk.size())) {
                                                          endlessCut = true;
                                                          return false;
                                                      }
                                                      ++endlessChunks;
                                                      return true;
                                                  });
        });
        server.start();
    }

    // The server side's view: the client closed the endless reply.
    bool waitUntilEndlessIsCut() {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!endlessCut && std::chrono::steady_clock::now() < deadline) {
            mainThread.drain();
            std::this_thread::sleep_for(1ms);
        }
        return endlessCut;
    }

    LoopbackServer server;
    // Atomic because the handler sets them on a server thread while the test polls them on its
    // own.
    std::atomic<bool> endlessCut{false};
    std::atomic<int> endlessChunks{0};
};

TEST_F(ReplyCapTest, AReplyOverTheCapFailsAsALostConnectionDoes) {
    CurlHttpOptions options;
    options.maxBodyBytes = kCap;
    CurlHttpClient client(mainThread, log, options);
    const HttpOutcome atCap = fetch(client, server.url("/at-cap"));
    EXPECT_EQ(atCap.error, "");
    EXPECT_EQ(atCap.body.size(), kCap);
    // 65536 is kCap, 64 * 1024. The message is the same whether the length was announced or the
    // limit was passed while receiving, and the bytes already received are not handed over.
    const std::string tooLarge = "Reply too large: the body is over 65536 bytes";
    for (const char* path : {"/over-cap", "/endless"}) {
        const HttpOutcome outcome = fetch(client, server.url(path));
        EXPECT_EQ(outcome.error, tooLarge) << path;
        EXPECT_EQ(outcome.body, "") << path;
    }
    EXPECT_TRUE(waitUntilEndlessIsCut());
    // A reply of exactly the cap must still succeed after the two failures, so neither leaves its
    // count or error behind in the client.
    EXPECT_EQ(fetch(client, server.url("/at-cap")).error, "");
}

TEST_F(ReplyCapTest, ARequestNobodyAwaitsIsStoppedAtOnce) {
    CurlHttpClient client(mainThread, log);
    std::optional<HttpRequest> dropped = client.get(server.url("/endless"));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (endlessChunks == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(endlessChunks, 0) << "the endless reply never began";
    EXPECT_EQ(client.inFlight(), 1u);
    dropped.reset();
    EXPECT_EQ(client.inFlight(), 0u);
    EXPECT_TRUE(waitUntilEndlessIsCut());
    EXPECT_EQ(fetch(client, server.url("/at-cap")).error, "");
}

class TlsServerTest : public CurlHttpClientTest {
  protected:
    void SetUp() override {
        server.routes().Get("/dorvak/display.php",
                            [](const httplib::Request&, httplib::Response& response) {
                                response.set_content("Deniz,120", "text/plain");
                            });
        server.start();
    }

    LoopbackServer server{LoopbackServer::Tls::SelfSigned};
};

TEST_F(TlsServerTest, TrustsOnlyTheConfiguredCertificateForItsAddress) {
    // The same server and page under two host names, so the third row can fail only on the name
    // and not on trust.
    const std::string byAddress = server.url("/dorvak/display.php");
    const std::string byName =
        "https://localhost:" + std::to_string(server.port()) + "/dorvak/display.php";
    const struct {
        const char* what;
        std::string url;
        bool trustCa;
        bool succeeds;
    } cases[] = {
        {"untrusted certificate", byAddress, false, false},
        {"trusted through the CA setting", byAddress, true, true},
        // The certificate names 127.0.0.1 only.
        {"trusted, but for another host name", byName, true, false},
    };
    for (const auto& c : cases) {
        // An empty caFile leaves the server's self-signed certificate unknown to the client, so
        // the first row must fail even though its address matches.
        CurlHttpClient client(mainThread, log, {.caFile = c.trustCa ? server.caFile() : ""});
        const HttpOutcome outcome = fetch(client, c.url);
        EXPECT_EQ(outcome.error.empty(), c.succeeds) << c.what << ": " << outcome.error;
        EXPECT_EQ(outcome.body, c.succeeds ? "Deniz,120" : "") << c.what;
    }
}

TEST_F(TlsServerTest, ARedirectToAnotherOriginIsRefusedEvenToHttps) {
    LoopbackServer plain;
    plain.routes().Get("/hop", [this](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(server.url("/dorvak/display.php"));
    });
    plain.start();
    CurlHttpClient client(mainThread, log, {.caFile = server.caFile()});
    const HttpOutcome outcome = fetch(client, plain.url("/hop"));
    EXPECT_THAT(outcome.error, HasSubstr("another origin"));
    EXPECT_EQ(outcome.body, "");
}

// Servers that take a request and then stall: one that never answers, one
// that sends a byte every two seconds, and one that keeps sending ten bytes
// a second for ever. The first two stall against a one-second limit; the
// third runs past its total time.
class StalledServerTest : public CurlHttpClientTest {
  protected:
    void SetUp() override {
        auto& routes = server.routes();
        routes.Get("/silent", [this](const httplib::Request&, httplib::Response& response) {
            server.gate().wait();
            response.set_content("Deniz,120", "text/plain");
        });
        const auto trickle = [this](const char* path, std::chrono::milliseconds pause) {
            server.routes().Get(
                path, [pause](const httplib::Request&, httplib::Response& response) {
                    response.set_chunked_content_provider(
                        "text/plain", [pause](std::size_t, httplib::DataSink& sink) {
                            std::this_thread::sleep_for(pause);
                            return sink.write("a", 1);
                        });
                });
        };
        trickle("/byte-every-two-seconds", 2000ms);
        trickle("/ten-bytes-a-second", 100ms);
        server.start();
    }

    LoopbackServer server;
};

TEST_F(StalledServerTest, AStalledOrEndlessTransferFailsAsALostConnectionDoes) {
    const struct {
        const char* path;
        const char* mentions;
    } cases[] = {
        {"/silent", "too slow"},
        {"/byte-every-two-seconds", "too slow"},
        {"/ten-bytes-a-second", "timed out"},
    };
    CurlHttpOptions options;
    options.stallSeconds = 1;
    options.totalSeconds = 3;
    CurlHttpClient client(mainThread, log, options);
    for (const auto& c : cases) {
        const HttpOutcome outcome = fetch(client, server.url(c.path));
        EXPECT_THAT(outcome.error, HasSubstr(c.mentions)) << c.path;
        EXPECT_EQ(outcome.body, "") << c.path;
    }
}

}  // namespace
}  // namespace velora::platform
