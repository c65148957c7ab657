/*
 * Sends raw requests to a running test server to check how it treats methods other than GET. The
 * replies are read as bytes and taken apart with statusOf, headerOf and bodyOf. For the writing
 * scripts the storage is inspected as well, so a request that was refused but still did its work
 * would show.
 */
#include <gtest/gtest.h>

#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

// The key starts with the line break before the header, so Allow doesn't match inside a longer
// name such as X-Allow. The match is case-sensitive, and a missing header gives an empty string.
std::string headerOf(std::string_view reply, std::string_view name) {
    const std::string key = "\r\n" + std::string(name) + ": ";
    const auto at = reply.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    const auto start = at + key.size();
    return std::string(reply.substr(start, reply.find("\r\n", start) - start));
}

TEST(Methods, OtherThanGetAndHeadAre405WithAllow) {
    TestServer server;
    // An unknown path and an unknown method such as BREW get the same answer, so 405 takes
    // precedence over 404.
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH", "BREW"}) {
        for (const char* path : {"/dorvak/display.php?app=velora", "/", "/nowhere"}) {
            RawConnection client(server.port());
            ASSERT_TRUE(client.send(std::string(method) + " " + path +
                                    " HTTP/1.1\r\nContent-Length: 0\r\n\r\n"));
            const std::string reply = client.readReply();
            EXPECT_EQ(statusOf(reply), 405) << method << " " << path;
            EXPECT_EQ(headerOf(reply, "Allow"), "GET, HEAD") << method << " " << path;
        }
    }
}

// A HEAD of a writing script would do all of a GET's work: it stores
// nothing, spends no rate-limit token, and says the script takes GET.
TEST(Methods, HeadOfAWritingScriptStoresNothingAndSpendsNoToken) {
    ServerConfig config = testConfig();
    // With a single token per limit, one HEAD that spent any would make a GET at the end of the
    // test fail.
    config.routes.rates = RateLimits{1, 1, 1};
    TestServer server(config);
    // Added through the storage and not over HTTP, so it uses no token; it is the one pending
    // suggestion counted below.
    const int id = server.storage().addSuggestion("velora", {"q", "d", "", "", ""});
    const std::vector<std::string> writes = {scoreTarget("Ece", "10"),
                                             suggestionTarget({"s", "d", "", "", ""}),
                                             voteTarget(id, "onayla", 7)};
    for (int round = 0; round < 3; ++round) {
        for (const std::string& target : writes) {
            RawConnection client(server.port());
            ASSERT_TRUE(client.send("HEAD " + target + " HTTP/1.1\r\nConnection: close\r\n\r\n"));
            const std::string reply = client.readUntilClosed();
            EXPECT_EQ(statusOf(reply), 405) << target;
            EXPECT_EQ(headerOf(reply, "Allow"), "GET") << target;
        }
    }
    EXPECT_TRUE(server.storage().board("velora", 10).empty());
    EXPECT_EQ(server.storage().counts()["velora"].pending, 1);
    EXPECT_EQ(server.storage().counts()["velora"].votes, 0);
    // Each one's single token is still there.
    for (const std::string& target : writes) {
        EXPECT_EQ(server.get(target)->status, 200) << target;
    }
}

TEST(Methods, HeadOfAReadIsItsGetWithoutTheBody) {
    TestServer server;
    // Gives the board a body: Ece,10 is 6 bytes, so the HEAD must announce a Content-Length of 6
    // and send none of them.
    ASSERT_EQ(server.get(scoreTarget("Ece", "10"))->status, 200);
    for (const char* target : {"/dorvak/display.php?app=velora", "/", "/healthz"}) {
        const auto get = server.get(target);
        RawConnection client(server.port());
        // A HEAD reply has a length but no body: read it to the close.
        ASSERT_TRUE(
            client.send("HEAD " + std::string(target) + " HTTP/1.1\r\nConnection: close\r\n\r\n"));
        const std::string reply = client.readUntilClosed();
        EXPECT_EQ(statusOf(reply), 200) << target;
        EXPECT_EQ(headerOf(reply, "Content-Length"), std::to_string(get->body.size())) << target;
        EXPECT_EQ(bodyOf(reply), "") << target;
    }
}

}  // namespace
}  // namespace velora::quiz_server::testing
