#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "protocol/limits.h"
#include "quiz-server/storage/rate_limiter.h"
#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"

// Every limit exactly at its value and one past it: a limit off by one
// passes a test that only sends far more than it allows.
namespace velora::quiz_server::testing {
namespace {

constexpr std::size_t kHeaderBytes = 4096;
constexpr std::size_t kHeaderCount = 20;
constexpr std::size_t kTargetBytes = 1024;
// What the request parser takes of a body no route reads.
constexpr std::size_t kBodyBytes = 1024;

ServerConfig smallLimits() {
    ServerConfig config = testConfig();
    config.limits.maxHeaderBytes = kHeaderBytes;
    config.limits.maxHeaderCount = kHeaderCount;
    config.limits.maxTargetBytes = kTargetBytes;
    return config;
}

const std::string kBoardLine = "GET /dorvak/display.php?app=velora HTTP/1.1\r\n";
const std::string kHost = "Host: t\r\n";

// A board request whose head, from the request line to the blank line that
// ends it, is `bytes` long.
std::string headOfBytes(std::size_t bytes) {
    const std::string start = kBoardLine + kHost + "X-Pad: ";
    const std::size_t fixed = start.size() + 4;  // the pad line's end and the blank line
    return start + std::string(bytes - fixed, 'a') + "\r\n\r\n";
}

// A board request with `count` headers in all.
std::string headWithHeaders(std::size_t count) {
    std::string head = kBoardLine + kHost;
    for (std::size_t i = 1; i < count; ++i) {
        head += "X-" + std::to_string(i) + ": 1\r\n";
    }
    return head + "\r\n";
}

// A board request whose target is `bytes` long.
std::string targetOfBytes(std::size_t bytes) {
    const std::string start = "/dorvak/display.php?app=velora&pad=";
    return "GET " + start + std::string(bytes - start.size(), 'a') + " HTTP/1.1\r\n" + kHost +
           "\r\n";
}

std::string bodyOfBytes(std::size_t bytes) {
    return kBoardLine + kHost + "Content-Length: " + std::to_string(bytes) + "\r\n\r\n" +
           std::string(bytes, 'b');
}

TEST(LimitEdges, EachLimitOfARequestTakesItsValueAndRefusesOneMore) {
    TestServer server(smallLimits());
    struct Case {
        const char* what;
        std::string request;
        int status;
        // Bytes sent before the rest, whose whole lines the server may take
        // on their own; 0 sends the request at once.
        std::size_t firstPiece = 0;
    };
    const Case cases[] = {
        {"head bytes at the limit", headOfBytes(kHeaderBytes), 200},
        {"head bytes past the limit", headOfBytes(kHeaderBytes + 1), 431},
        {"head bytes at the limit, in two pieces", headOfBytes(kHeaderBytes), 200, 60},
        {"head bytes past the limit, in two pieces", headOfBytes(kHeaderBytes + 1), 431, 60},
        {"headers at the limit", headWithHeaders(kHeaderCount), 200},
        {"headers past the limit", headWithHeaders(kHeaderCount + 1), 431},
        {"target bytes at the limit", targetOfBytes(kTargetBytes), 200},
        {"target bytes past the limit", targetOfBytes(kTargetBytes + 1), 414},
        {"body bytes at the limit", bodyOfBytes(kBodyBytes), 200},
        {"body bytes past the limit", bodyOfBytes(kBodyBytes + 1), 413},
    };
    for (const Case& c : cases) {
        RawConnection client(server.port());
        ASSERT_TRUE(client.connected()) << c.what;
        client.send(std::string_view(c.request).substr(0, c.firstPiece));
        client.send(std::string_view(c.request).substr(c.firstPiece));
        const std::string reply = client.readReply();
        EXPECT_FALSE(client.timedOut()) << c.what;
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply.substr(0, 200);
    }
}

std::string letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "\xc5\x9f";  // ş: two bytes, one letter
    }
    return text;
}

TEST(LimitEdges, EachTextTakesItsLengthInLettersAndRefusesOneMore) {
    TestServer server;
    constexpr std::size_t kName = protocol::kMaxNameLength;
    constexpr std::size_t kQuestion = protocol::kMaxQuestionLength;
    constexpr std::size_t kAnswer = protocol::kMaxAnswerLength;
    struct Case {
        const char* what;
        std::string target;
        const char* refusal;
    };
    const Case cases[] = {
        {"name at the limit", scoreTarget(letters(kName), "1"), nullptr},
        {"name past the limit", scoreTarget(letters(kName + 1), "1"), "name too long"},
        {"question at the limit", suggestionTarget({letters(kQuestion), "D", "", "", ""}), nullptr},
        {"question past the limit", suggestionTarget({letters(kQuestion + 1), "D", "", "", ""}),
         "soru too long"},
        {"answer at the limit", suggestionTarget({"S", letters(kAnswer), "", "", ""}), nullptr},
        {"answer past the limit", suggestionTarget({"S", letters(kAnswer + 1), "", "", ""}),
         "dogru too long"},
        {"first wrong answer at the limit", suggestionTarget({"S", "D", letters(kAnswer), "", ""}),
         nullptr},
        {"first wrong answer past the limit",
         suggestionTarget({"S", "D", letters(kAnswer + 1), "", ""}), "y1 too long"},
        {"second wrong answer at the limit", suggestionTarget({"S", "D", "", letters(kAnswer), ""}),
         nullptr},
        {"second wrong answer past the limit",
         suggestionTarget({"S", "D", "", letters(kAnswer + 1), ""}), "y2 too long"},
        {"third wrong answer at the limit", suggestionTarget({"S", "D", "", "", letters(kAnswer)}),
         nullptr},
        {"third wrong answer past the limit",
         suggestionTarget({"S", "D", "", "", letters(kAnswer + 1)}), "y3 too long"},
    };
    for (const Case& c : cases) {
        const auto res = server.get(c.target);
        ASSERT_TRUE(res) << c.what;
        if (c.refusal == nullptr) {
            EXPECT_EQ(res->status, 200) << c.what << ": " << res->body;
        } else {
            EXPECT_EQ(res->status, 400) << c.what;
            EXPECT_EQ(res->body, c.refusal) << c.what;
        }
    }
}

class ManualClock {
  public:
    RateLimiter::Clock source() {
        return [this] { return now_; };
    }
    void advance(std::chrono::steady_clock::duration by) { now_ += by; }

  private:
    std::chrono::steady_clock::time_point now_{};
};

// A full bucket takes `perMinute` requests and refuses the next; one
// request's worth refills in a minute over `perMinute`, not a moment sooner.
TEST(LimitEdges, ARateTakesItsBurstAndItsRefillToTheTick) {
    using std::chrono::milliseconds;
    for (const int perMinute : {1, 2, 6, 60}) {
        ManualClock clock;
        RateLimiter limiter(perMinute, clock.source());
        for (int i = 0; i < perMinute; ++i) {
            EXPECT_TRUE(limiter.allow("10.0.0.1")) << perMinute << "/min, request " << i + 1;
        }
        EXPECT_FALSE(limiter.allow("10.0.0.1")) << perMinute << "/min, one past the burst";
        const milliseconds refill{60000 / perMinute};
        clock.advance(refill - milliseconds(1));
        EXPECT_FALSE(limiter.allow("10.0.0.1")) << perMinute << "/min, just before the refill";
        clock.advance(milliseconds(1));
        EXPECT_TRUE(limiter.allow("10.0.0.1")) << perMinute << "/min, at the refill";
        EXPECT_FALSE(limiter.allow("10.0.0.1")) << perMinute << "/min, one past the refill";
    }
}

}  // namespace
}  // namespace velora::quiz_server::testing
