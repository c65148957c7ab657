#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "quiz-server/http/engine/client_address.h"
#include "quiz-server/routes/maintainer_password.h"
#include "quiz-server/storage/data_dir.h"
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
    // The last entry of the header decides, with blanks trimmed and an IPv4 address mapped into
    // IPv6 written in its short form. If that entry is not a bare address ("unknown", nothing
    // after the comma, or one with a port), the peer itself is the client and no earlier entry is
    // tried. The last two peers are not on the list, so their header is ignored; loopback gets no
    // exception.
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

// One subscriber is given a whole /64 and may take any address in it.
TEST(ClientKey, CountsAnIpv6ClientByItsPrefixAndAnIpv4OneWhole) {
    struct Case {
        const char* address;
        int bits;
        const char* key;
    };
    const Case cases[] = {
        {"203.0.113.7", 64, "203.0.113.7"},
        {"2001:db8:1:2::a", 64, "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", 64, "2001:db8:1:2::/64"},
        {"2001:db8:1:3::a", 64, "2001:db8:1:3::/64"},
        {"2001:db8:1:2::a", 56, "2001:db8:1::/56"},
        {"2001:db8:1:2ff::a", 56, "2001:db8:1:200::/56"},
        {"2001:db8:1:2::a", 60, "2001:db8:1::/60"},
        {"2001:db8:1:12::a", 60, "2001:db8:1:10::/60"},
        {"2001:db8:1:2::a", 128, "2001:db8:1:2::a"},
        {"2001:db8:1:2::a", 127, "2001:db8:1:2::a/127"},
        {"2001:db8:1:2::b", 127, "2001:db8:1:2::a/127"},
        {"::1", 64, "::/64"},
        {"fe80::1", 64, "fe80::/64"},
        {"not an address", 64, "not an address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clientKey(c.address, c.bits), c.key) << c.address << " /" << c.bits;
    }
}

class ThroughAProxy : public ::testing::Test {
  protected:
    static ServerConfig config() {
        ServerConfig c = testConfig();
        c.trustedProxies = {"127.0.0.2"};
        // One score request per client passes and the next gets 429, so each reply tells whether
        // two requests were counted as the same client. The zeros leave the other limits off.
        c.routes.rates = RateLimits{1, 0, 0};
        // Low enough that a third connection from one ordinary address is already refused.
        c.limits.maxConnectionsPerAddress = 2;
        return c;
    }

    // A score request from `source` with the given X-Forwarded-For lines.
    int scoreStatus(const char* source, const std::vector<std::string>& forwarded,
                    const std::string& name) {
        // Each element of `forwarded` becomes a header line of its own, so a test can send two
        // lines or one line with two entries. "Connection: close" makes the server end the
        // connection, which readUntilClosed waits for.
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

TEST_F(ThroughAProxy, AFoldedHeaderIsReadAsOneLine) {
    EXPECT_EQ(scoreStatus("127.0.0.2", {"198.51.100.1,\r\n 203.0.113.7"}, "a"), 200);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"203.0.113.7"}, "b"), 429);
}

TEST_F(ThroughAProxy, ForwardedIpv6NeighboursShareOneRateLimit) {
    EXPECT_EQ(scoreStatus("127.0.0.2", {"2001:db8:1:2::a"}, "a"), 200);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"2001:db8:1:2::b"}, "b"), 429);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"2001:db8:1:2:ffff::1"}, "c"), 429);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"2001:db8:1:3::a"}, "d"), 200);
}

TEST(ThroughAProxyVotes, ForwardedIpv6NeighboursCountAsOneVoter) {
    ServerConfig config = testConfig();
    config.trustedProxies = {"127.0.0.2"};
    config.routes.oneVotePerAddress = true;
    config.routes.thresholds = VoteThresholds{2, 2};
    TestServer server(config);
    const int id = server.storage().addSuggestion("velora", {"q", "d", "", "", ""});
    const auto vote = [&](long long devid, const char* forwarded) {
        RawConnection client(server.port(), "127.0.0.2");
        client.send("GET " + voteTarget(id, "onayla", devid) +
                    " HTTP/1.1\r\nHost: t\r\nX-Forwarded-For: " + forwarded +
                    "\r\nConnection: close\r\n\r\n");
        return std::string(bodyOf(client.readUntilClosed()));
    };
    EXPECT_EQ(vote(1, "2001:db8:1:2::a"), "ok!");
    EXPECT_EQ(vote(2, "2001:db8:1:2::b"), "ok!");
    EXPECT_EQ(vote(3, "2001:db8:1:2::c"), "ok!");
    EXPECT_TRUE(server.storage().approved("velora").empty()) << "three devices of one /64";
    EXPECT_EQ(vote(4, "2001:db8:9:9::a"), "ok!");
    EXPECT_EQ(server.storage().approved("velora").size(), 1u);
}

// A proxy that does the TLS says so in X-Forwarded-Proto; only a listed
// proxy's word is taken, so the maintainer's password still never crosses a
// network in clear.
TEST(ThroughAProxyMaintainer, TheForwardedProtocolCountsOnlyFromATrustedProxy) {
    ServerConfig config = testConfig();
    config.trustedProxies = {"127.0.0.2"};
    TestServer server(config);
    replaceFile(server.passwordFile(), hashPassword("doğru parola", 1), 0600);
    const std::string authorization =
        httplib::make_basic_authentication_header("m", "doğru parola").second;
    struct Case {
        const char* source;
        const char* forwarded;  // X-Forwarded-For and X-Forwarded-Proto, or none
        const char* proto;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.2", "203.0.113.7", "https", 200},
        {"127.0.0.2", "203.0.113.7", " HTTPS ", 200},
        {"127.0.0.2", "203.0.113.7", "http", 403},
        {"127.0.0.2", "203.0.113.7", nullptr, 403},
        // The proxy's own request comes from the machine itself.
        {"127.0.0.2", nullptr, nullptr, 200},
        // Anyone else on the machine is the machine, whatever it says.
        {"127.0.0.3", "203.0.113.7", "http", 200},
    };
    for (const Case& c : cases) {
        RawConnection client(server.port(), c.source);
        std::string request =
            "GET /maintainer HTTP/1.1\r\nHost: t\r\nAuthorization: " + authorization + "\r\n";
        if (c.forwarded) {
            request += std::string("X-Forwarded-For: ") + c.forwarded + "\r\n";
        }
        if (c.proto) {
            request += std::string("X-Forwarded-Proto: ") + c.proto + "\r\n";
        }
        client.send(request + "Connection: close\r\n\r\n");
        EXPECT_EQ(statusOf(client.readUntilClosed()), c.status)
            << c.source << " " << (c.forwarded ? c.forwarded : "-") << " "
            << (c.proto ? c.proto : "-");
    }
}

TEST_F(ThroughAProxy, AnyOtherPeerIsTheClientWhateverItSends) {
    EXPECT_EQ(scoreStatus("127.0.0.3", {"203.0.113.7"}, "a"), 200);
    // A new forwarded address does not help, since both requests count for 127.0.0.3.
    EXPECT_EQ(scoreStatus("127.0.0.3", {"203.0.113.9"}, "b"), 429);
    EXPECT_EQ(scoreStatus("127.0.0.2", {"203.0.113.7"}, "c"), 200);
}

TEST_F(ThroughAProxy, TheProxyMayHoldMoreConnectionsThanOneAddress) {
    std::vector<std::unique_ptr<RawConnection>> held;
    // Six is three times the cap. The requests do not ask to close and `held` keeps the
    // connections alive, so they are all open at once.
    for (int i = 0; i < 6; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.2"));
        held.back()->send("GET /dorvak/display.php?app=velora HTTP/1.1\r\nHost: t\r\n\r\n");
        EXPECT_EQ(statusOf(held.back()->readReply()), 200) << i;
    }
    std::vector<std::unique_ptr<RawConnection>> others;
    // Two connections are within the cap, so the third is the one that gets the 503.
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
    // The reply can arrive before its log line is written, so the file is read again until it
    // holds a whole line or ten seconds have passed.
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
