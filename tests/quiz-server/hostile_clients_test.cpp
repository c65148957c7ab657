#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

using namespace std::chrono_literals;

// Stops short of the blank line that ends a head, so tests can add headers; one more "\r\n"
// completes it.
const std::string kBoard = "GET /dorvak/display.php?app=velora HTTP/1.1\r\nHost: t\r\n";

// Short limits so a test sees them pass; the outcome is checked, never the time.
ServerConfig quickLimits() {
    ServerConfig config = testConfig();
    config.limits.requestTimeout = 300ms;
    config.limits.idleTimeout = 300ms;
    config.limits.maxHeaderBytes = 4096;
    config.limits.maxHeaderCount = 20;
    config.limits.maxTargetBytes = 1024;
    return config;
}

// A client that behaves, asking for the board on a fresh connection.
int probe(TestServer& server) {
    RawConnection probe(server.port());
    // Asking for the close lets readUntilClosed return after the reply instead of waiting for the
    // idle limit.
    probe.send(kBoard + "Connection: close\r\n\r\n");
    return statusOf(probe.readUntilClosed());
}

TEST(HostileClients, OverALimitTheClientIsToldWhyAndTheConnectionCloses) {
    TestServer server(quickLimits());
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    std::string manyHeaders = kBoard;
    for (int i = 0; i < 21; ++i) {
        manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
    }
    const Case cases[] = {
        {"header bytes", kBoard + "X-Big: " + std::string(5000, 'a') + "\r\n\r\n", 431},
        {"header count", manyHeaders + "\r\n", 431},
        {"target", "GET /dorvak/display.php?app=" + std::string(1100, 'a') + " HTTP/1.1\r\n\r\n",
         414},
        {"body", kBoard + "Content-Length: 2000\r\n\r\n" + std::string(2000, 'b'), 413},
        {"request line", "GET\r\n\r\n", 400},
        {"no end of head", kBoard + "X-Slow: 1\r\n", 408},
        // Its body could not be told from a next request.
        {"unknown transfer coding",
         kBoard + "Transfer-Encoding: xchunked\r\n\r\n5\r\nGET /\r\n0\r\n\r\n", 501},
        {"coding below chunked", kBoard + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 501},
    };
    for (const Case& c : cases) {
        RawConnection client(server.port());
        ASSERT_TRUE(client.connected());
        client.send(c.request);
        const std::string reply = client.readUntilClosed();
        EXPECT_FALSE(client.timedOut()) << c.what << ": the connection stayed open";
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply.substr(0, 200);
        EXPECT_NE(reply.find("Connection: close"), std::string::npos) << c.what;
        EXPECT_EQ(probe(server), 200) << "after " << c.what;
    }
}

// What HTTP/1.1 lets a client send and a server must take.
TEST(HostileClients, EveryFormHttp11AllowsIsServed) {
    TestServer server(quickLimits());
    ASSERT_EQ(server.get(scoreTarget("Ece", "90"))->status, 200);
    struct Case {
        const char* what;
        std::string request;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"absolute form", "GET http://t/dorvak/display.php?app=velora HTTP/1.1\r\nHost: t\r\n\r\n",
         200, "Ece,90"},
        {"absolute form, port, scheme in capitals",
         "GET HTTPS://t:8443/dorvak/display.php?app=velora HTTP/1.1\r\nHost: t\r\n\r\n", 200,
         "Ece,90"},
        {"absolute form, no path", "GET http://t HTTP/1.1\r\nHost: t\r\n\r\n", 200, ""},
        {"absolute form elsewhere",
         "GET http://t/dorvak/none.php?app=velora HTTP/1.1\r\nHost: t\r\n\r\n", 404, "not found"},
        // Folded lines are joined with a blank, as RFC 9112 allows.
        {"obs-fold", kBoard + "User-Agent: eski\r\n  katlanmış\r\n\r\n", 200, "Ece,90"},
        {"chunked", kBoard + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 200, "Ece,90"},
        {"chunked, any case", kBoard + "Transfer-Encoding: Chunked\r\n\r\n0\r\n\r\n", 200,
         "Ece,90"},
    };
    for (const Case& c : cases) {
        RawConnection client(server.port());
        client.send(c.request);
        const std::string reply = client.readReply();
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply.substr(0, 200);
        if (!c.body.empty()) {
            EXPECT_EQ(bodyOf(reply), c.body) << c.what;
        }
    }
}

TEST(HostileClients, AnEndlessHeaderIsCutAtTheCap) {
    TestServer server(quickLimits());
    std::vector<std::unique_ptr<RawConnection>> floods;
    for (int i = 0; i < 20; ++i) {
        floods.push_back(std::make_unique<RawConnection>(server.port()));
        floods.back()->send(kBoard);
    }
    // Each keeps sending until the server stops reading; what it can still
    // read is the refusal.
    const std::string line = "X-Flood: " + std::string(1000, 'f') + "\r\n";
    for (auto& flood : floods) {
        // send returning false ends the loop early. The 64 lines of about 1 KB are a bound for the
        // test, well over the 4096 bytes the server accepts.
        for (int i = 0; i < 64 && flood->send(line); ++i) {
        }
    }
    // Asked while all twenty flooding connections are still held by the test.
    EXPECT_EQ(probe(server), 200);
    for (auto& flood : floods) {
        const std::string reply = flood->readUntilClosed();
        EXPECT_FALSE(flood->timedOut());
        EXPECT_EQ(statusOf(reply), 431) << reply.substr(0, 100);
    }
}

TEST(HostileClients, SilentAndIdleConnectionsAreClosedWithoutAReply) {
    TestServer server(quickLimits());
    // One connection never sends a byte and the other has had its reply. Neither has a request
    // under way, so both close with no text, unlike a half-sent head, which gets a 408.
    RawConnection silent(server.port());
    RawConnection kept(server.port());
    kept.send(kBoard + "\r\n");
    EXPECT_EQ(statusOf(kept.readReply()), 200);
    EXPECT_EQ(silent.readUntilClosed(), "");
    EXPECT_FALSE(silent.timedOut());
    EXPECT_EQ(kept.readUntilClosed(), "");
    EXPECT_FALSE(kept.timedOut());
}

TEST(HostileClients, AHeadSentByteByByteStillHasToArriveInTime) {
    TestServer server(quickLimits());
    RawConnection drip(server.port());
    const std::string head = "GET /dorvak/display.php?app=velora HTTP/1.1\r\n";
    bool open = true;
    for (std::size_t i = 0; open && i < head.size(); ++i) {
        // The 45 bytes need at least 675 ms at 15 ms each, while the limit is 300 ms. No single
        // gap comes near the limit, so it is the time for the whole head that runs out. The loop
        // stops once the server no longer takes bytes.
        open = drip.send(head.substr(i, 1));
        std::this_thread::sleep_for(15ms);
    }
    EXPECT_EQ(statusOf(drip.readUntilClosed()), 408);
}

// More slow clients than the server has threads of any kind.
TEST(HostileClients, SlowClientsDoNotHoldUpOthers) {
    ServerConfig config = testConfig();
    // Long enough that the half-sent requests are not cut off during the test; the address limit
    // leaves room for all 64 and the ordinary client beside them.
    config.limits.requestTimeout = 60s;
    config.limits.maxConnectionsPerAddress = 100;
    TestServer server(config);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        // Breaks off inside the "Host" header name, and the "st: t" sent later completes it.
        slow.back()->send("GET /dorvak/display.php?app=velora HTTP/1.1\r\nHo");
    }
    for (int i = 0; i < 20; ++i) {
        const auto res = server.get("/dorvak/display.php?app=velora");
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->status, 200);
    }
    // Held open all along, each is answered once it has sent the rest.
    for (auto& client : slow) {
        ASSERT_TRUE(client->send("st: t\r\n\r\n"));
        EXPECT_EQ(statusOf(client->readReply()), 200);
    }
}

// Connections that send nothing: each address is held to its share, and
// past three quarters of the total each newcomer closes the one that has
// waited longest, so a client that sends is served however many wait.
TEST(HostileClients, ConnectionsAreLimitedPerAddressAndIdleOnesMakeRoom) {
    ServerConfig config = quickLimits();
    config.limits.requestTimeout = 60s;
    config.limits.idleTimeout = 60s;
    config.limits.maxConnections = 8;
    config.limits.maxConnectionsPerAddress = 2;
    TestServer server(config);
    RawConnection oldest(server.port(), "127.0.0.2");
    RawConnection second(server.port(), "127.0.0.2");
    {
        RawConnection third(server.port(), "127.0.0.2");
        const std::string reply = third.readUntilClosed();
        EXPECT_EQ(statusOf(reply), 503);
        EXPECT_EQ(bodyOf(reply), "server busy");
    }
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 20; ++i) {
        const std::string source = "127.0.1." + std::to_string(i + 1);
        waiting.push_back(std::make_unique<RawConnection>(server.port(), source.c_str()));
        ASSERT_TRUE(waiting.back()->connected());
    }
    RawConnection sender(server.port(), "127.0.0.3");
    ASSERT_TRUE(sender.send(kBoard + "\r\n"));
    EXPECT_EQ(statusOf(sender.readReply()), 200);
    EXPECT_TRUE(oldest.closedByServer());
    EXPECT_TRUE(second.closedByServer());
    // The newest waiting ones were not needed yet.
    ASSERT_TRUE(waiting.back()->send(kBoard + "Connection: close\r\n\r\n"));
    EXPECT_EQ(statusOf(waiting.back()->readUntilClosed()), 200);
}

// A trusted proxy's pooled connections carry other clients' requests: they
// are never closed for a newcomer, so at the total the newcomer is refused.
TEST(HostileClients, ATrustedProxysPoolIsKeptAndTheTotalHolds) {
    ServerConfig config = quickLimits();
    config.limits.requestTimeout = 60s;
    config.limits.idleTimeout = 60s;
    config.limits.maxConnections = 4;
    config.limits.maxConnectionsPerAddress = 2;
    config.trustedProxies = {"127.0.0.9"};
    TestServer server(config);
    std::vector<std::unique_ptr<RawConnection>> pool;
    for (int i = 0; i < 4; ++i) {
        pool.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.9"));
    }
    for (const char* source : {"127.0.0.9", "127.0.0.5"}) {
        RawConnection overAll(server.port(), source);
        EXPECT_EQ(statusOf(overAll.readUntilClosed()), 503) << source;
    }
    for (const auto& connection : pool) {
        ASSERT_TRUE(connection->send(kBoard + "\r\n"));
        EXPECT_EQ(statusOf(connection->readReply()), 200);
    }
    // A place given back is a place for the next client.
    pool.front()->send(kBoard + "Connection: close\r\n\r\n");
    EXPECT_EQ(statusOf(pool.front()->readUntilClosed()), 200);
    // The client sees the close a moment before the server drops the
    // connection's place; the wait is bounded so a leak fails, not hangs.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (server.openConnections() >= 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    RawConnection later(server.port(), "127.0.0.5");
    later.send(kBoard + "\r\n");
    EXPECT_EQ(statusOf(later.readReply()), 200);
}

// Crowded, a connection gets less time to wait for nothing: a kept-alive one
// 1 s for its next request, a head 4 s, whatever the timeouts say (a minute
// here). A trusted proxy's pool, which keeps the server crowded here, keeps
// its whole timeouts.
TEST(HostileClients, CrowdedTheWaitsForNothingAreShorter) {
    ServerConfig config = quickLimits();
    config.limits.requestTimeout = 60s;
    config.limits.idleTimeout = 60s;
    config.limits.maxConnections = 8;
    config.trustedProxies = {"127.0.0.9"};
    TestServer server(config);
    std::vector<std::unique_ptr<RawConnection>> pool;
    for (int i = 0; i < 6; ++i) {
        pool.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.9"));
        ASSERT_TRUE(pool.back()->connected());
    }
    RawConnection kept(server.port(), "127.0.0.3");
    ASSERT_TRUE(kept.send(kBoard + "\r\n"));
    EXPECT_EQ(statusOf(kept.readReply()), 200);
    EXPECT_TRUE(kept.closedByServer());
    RawConnection slow(server.port(), "127.0.0.4");
    ASSERT_TRUE(slow.send(kBoard));
    EXPECT_EQ(statusOf(slow.readUntilClosed()), 408);
    EXPECT_FALSE(slow.timedOut());
    for (const auto& connection : pool) {
        ASSERT_TRUE(connection->send(kBoard + "\r\n"));
        EXPECT_EQ(statusOf(connection->readReply()), 200);
    }
}

TEST(HostileClients, KeepAliveServesManyRequestsOnOneConnection) {
    TestServer server(quickLimits());
    RawConnection client(server.port());
    for (int i = 0; i < 5; ++i) {
        // Each reply is read in full before the next request goes out on the same connection.
        ASSERT_TRUE(client.send(kBoard + "\r\n"));
        const std::string reply = client.readReply();
        EXPECT_EQ(statusOf(reply), 200) << i;
    }
    // The POST follows on this connection, so body bytes wrongly sent with the HEAD reply would
    // run into the answer to it.
    ASSERT_TRUE(client.send("HEAD /dorvak/display.php?app=velora HTTP/1.1\r\n\r\n"));
    const std::string head = client.readReply();
    EXPECT_EQ(statusOf(head), 200);
    ASSERT_TRUE(client.send("POST /dorvak/display.php?app=velora HTTP/1.1\r\n\r\n"));
    const std::string post = client.readReply();
    EXPECT_EQ(statusOf(post), 405);
    EXPECT_EQ(bodyOf(post), "method not allowed");
}

}  // namespace
}  // namespace velora::quiz_server::testing
