#include "quiz-server/log/access_log_line.h"

#include <gtest/gtest.h>

namespace velora::quiz_server {
namespace {

using namespace std::chrono;

// 2026-01-05T10:12:03.412Z
const system_clock::time_point kNow =
    sys_days{year{2026} / January / 5} + hours(10) + minutes(12) + seconds(3) + milliseconds(412);
// The duration is the end time passed in minus this; kNow plays no part in it.
const steady_clock::time_point kStarted = steady_clock::time_point{} + hours(1);

// The target carries a query with a name and a hash while the path does not, so the expected lines
// also show that the query stays out of the log. The target is built first, since path is moved
// from afterwards.
HttpRequest request(std::string path, std::string userAgent) {
    HttpRequest req;
    req.method = "GET";
    req.target = path + "?app=velora&name=Gizli&hash=abc";
    req.path = std::move(path);
    req.remoteAddress = "192.0.2.9";
    req.userAgent = std::move(userAgent);
    req.started = kStarted;
    return req;
}

HttpReply reply(int status, std::string body) {
    HttpReply res;
    res.status = status;
    res.body = std::move(body);
    return res;
}

TEST(AccessLogLine, SimpleHasTimeAddressRequestOutcomeDurationAndAgent) {
    const auto req = request("/dorvak/addscore.php", "velora/1.0 (Linux)");
    // The body "3" is logged as size 1, and 1250 microseconds as 1.250 milliseconds.
    EXPECT_EQ(accessLogLine(AccessLogFormat::Simple, req, reply(200, "3"), kNow,
                            kStarted + microseconds(1250)),
              "2026-01-05T10:12:03.412Z 192.0.2.9 GET /dorvak/addscore.php 200 1 1.250 "
              "\"velora/1.0 (Linux)\"\n");
}

TEST(AccessLogLine, CombinedIsWhatLogToolsRead) {
    auto req = request("/dorvak/display.php", "curl/7.88.1");
    req.referer = "https://quiz.velora.example/";
    EXPECT_EQ(accessLogLine(AccessLogFormat::Combined, req, reply(200, "Ece,9"), kNow, kStarted),
              "192.0.2.9 - - [05/Jan/2026:10:12:03 +0000] \"GET /dorvak/display.php HTTP/1.1\" "
              "200 5 \"https://quiz.velora.example/\" \"curl/7.88.1\"\n");
}

// What the client sent can neither end a line nor close a quoted field.
TEST(AccessLogLine, ClientTextCannotForgeALineOrAField) {
    struct Case {
        std::string path;
        std::string agent;
        std::string simple;
        std::string combined;
    };
    // Simple leaves the path unquoted and separates fields by blanks, so a blank or newline in it
    // becomes "?". Combined quotes the request, keeps the blank and writes other bytes as hex: a
    // newline is \x0A and "ş" is \xC5\x9F. Quotes and backslashes in the agent get a backslash in
    // both formats, and 300 characters are cut to 256 plus "...". An empty body is 0 in Simple but
    // "-" in Combined.
    const Case cases[] = {
        {"/a b\n2026", "x\" 200 \"y", "/a?b?2026 404 0 0.000 \"x\\\" 200 \\\"y\"\n",
         "\"GET /a b\\x0A2026 HTTP/1.1\" 404 - \"-\" \"x\\\" 200 \\\"y\"\n"},
        {"/ş", "back\\slash\r\n", "/ş 404 0 0.000 \"back\\\\slash\\x0D\\x0A\"\n",
         "\"GET /\\xC5\\x9F HTTP/1.1\" 404 - \"-\" \"back\\\\slash\\x0D\\x0A\"\n"},
        {"/", std::string(300, 'u'), "/ 404 0 0.000 \"" + std::string(256, 'u') + "...\"\n",
         "\"GET / HTTP/1.1\" 404 - \"-\" \"" + std::string(256, 'u') + "...\"\n"},
    };
    for (const Case& c : cases) {
        const auto req = request(c.path, c.agent);
        const std::string simple =
            accessLogLine(AccessLogFormat::Simple, req, reply(404, ""), kNow, kStarted);
        const std::string combined =
            accessLogLine(AccessLogFormat::Combined, req, reply(404, ""), kNow, kStarted);
        EXPECT_TRUE(simple.ends_with(" 192.0.2.9 GET " + c.simple)) << simple;
        EXPECT_TRUE(combined.ends_with(c.combined)) << combined;
    }
}

TEST(AccessLogLine, ARequestNeverReadHasDashes) {
    // No start time, target or agent is set. Simple then writes "-" for the duration, and Combined
    // shrinks the whole request field to "-". The size is still real: "server busy" has 11 bytes.
    HttpRequest req;
    req.method = "-";
    req.path = "-";
    req.remoteAddress = "192.0.2.9";
    EXPECT_EQ(
        accessLogLine(AccessLogFormat::Simple, req, reply(503, "server busy"), kNow, kStarted),
        "2026-01-05T10:12:03.412Z 192.0.2.9 - - 503 11 - \"-\"\n");
    EXPECT_EQ(
        accessLogLine(AccessLogFormat::Combined, req, reply(503, "server busy"), kNow, kStarted),
        "192.0.2.9 - - [05/Jan/2026:10:12:03 +0000] \"-\" 503 11 \"-\" \"-\"\n");
}

}  // namespace
}  // namespace velora::quiz_server
