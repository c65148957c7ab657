#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "quiz-server/http/engine/client_address.h"
#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

TEST(ClientAddress, ComesFromTheHeaderOnlyThroughATrustedProxy) {
    const std::vector<std::string> trusted{"10.0.0.5", "::1"};
    struct Case {
        const char* peer;
        const char* forwarded;
        const char* client;
    };
    const Case cases[] = {
        {"10.0.0.5", "203.0.113.7", "203.0.113.7"},
        // What the client itself put before the proxy's entry proves nothing.
        {"10.0.0.5", "1.2.3.4, 203.0.113.7", "203.0.113.7"},
        {"10.0.0.5", " 203.0.113.7 ", "203.0.113.7"},
        {"10.0.0.5", "2001:db8::1", "2001:db8::1"},
        {"10.0.0.5", "::ffff:198.51.100.2", "198.51.100.2"},
        {"::1", "198.51.100.2", "198.51.100.2"},
        {"10.0.0.5", "", "10.0.0.5"},
        {"10.0.0.5", "unknown", "10.0.0.5"},
        {"10.0.0.5", "203.0.113.7,", "10.0.0.5"},
        {"10.0.0.5", "203.0.113.7:4711", "10.0.0.5"},
        {"10.0.0.6", "203.0.113.7", "10.0.0.6"},
        {"127.0.0.1", "203.0.113.7", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clientAddress(c.peer, c.forwarded, trusted), c.client)
            << c.peer << " / " << c.forwarded;
    }
}

class ThroughAProxy : public ::testing::Test {
  protected:
    static ServerConfig config() {
        ServerConfig c = testConfig();
        c.trustedProxies = {"127.0.0.2"};
        c.routes.rates = RateLimits{1, 0, 0};
        c.limits.maxConnectionsPerAddress = 2;
        return c;
    }

    // A score request from `source` with the given X-Forwarded-For lines.
    int scoreStatus(const char* source, const std::vector<std::string>& forwarded,
                    const std::string& name) {
        RawConnection client(server.port(), source);
        std::string request = "GET " + scoreTarget(name, "1") + " HTTP/1.1\r\nHost: t\r\n";
        for (const auto& value : forwarded) {
            request += "X-Forwarded-For: " + value + "\r\n";
        }
        client.send(request + "Connection: close\r\n\r\n");
        return statusOf(client.readUntilClosed());
    }

    TestServer server{config()};
};

TEST_F(ThroughAProxy, EachForwardedClientHasItsOwnRateLimit) {
    EXPECT_EQ(scoreStatus("127.0.0.2", {"203.0.113.7"}, "a"), 200);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"203.0.113.7"}, "b"), 429);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"203.0.113.8"}, "c"), 200);
    // A client that sends its own header ahead of the proxy's gains nothing.
    EXPECT_EQ(scoreStatus("127.0.0.2", {"198.51.100.1", "203.0.113.7"}, "d"), 429);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"198.51.100.1, 203.0.113.8"}, "e"), 429);
    // The proxy's own requests, without the header, count as the proxy.
    EXPECT_EQ(scoreStatus("127.0.0.2", {}, "f"), 200);
}

TEST_F(ThroughAProxy, AnyOtherPeerIsTheClientWhateverItSends) {
    EXPECT_EQ(scoreStatus("127.0.0.3", {"203.0.113.7"}, "a"), 200);
    EXPECT_EQ(scoreStatus("127.0.0.3", {"203.0.113.9"}, "b"), 429);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"203.0.113.7"}, "c"), 200);
}

TEST_F(ThroughAProxy, TheProxyMayHoldMoreConnectionsThanOneAddress) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 6; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.2"));
        held.back()->send("GET /dorvak/display.php?app=velora HTTP/1.1\r\nHost: t\r\n\r\n");
        EXPECT_EQ(statusOf(held.back()->readReply()), 200) << i;
    }
    std::vector<std::unique_ptr<RawConnection>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.3"));
        others.back()->send("GET /dorvak/display.php?app=velora HTTP/1.1\r\nHost: t\r\n\r\n");
    }
    EXPECT_EQ(statusOf(others[2]->readUntilClosed()), 503);
}

TEST_F(ThroughAProxy, TheAccessLogNamesTheForwardedClient) {
    ASSERT_EQ(scoreStatus("127.0.0.2", {"203.0.113.7"}, "a"), 200);
    std::string log;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (log.find('\n') == std::string::npos && std::chrono::steady_clock::now() < guard) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(server.accessLogFile());
        std::stringstream text;
        text << in.rdbuf();
        log = text.str();
    }
    EXPECT_NE(log.find(" 203.0.113.7 GET /dorvak/addscore.php 200 "), std::string::npos) << log;
}

}  // namespace
}  // namespace velora::quiz_server::testing
