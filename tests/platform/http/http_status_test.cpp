#include "platform/http/http_status.h"

#include <gtest/gtest.h>

namespace velora::platform {
namespace {

struct StatusCase {
    long status;
    const char* statusLine;
    const char* error;
};

TEST(StatusErrorText, DigitsBlankAndReasonFromTheLineOrTheTable) {
    const StatusCase cases[] = {
        {200, "HTTP/1.1 200 OK\r\n", ""},
        {302, "HTTP/1.1 302 Found\r\n", ""},
        {399, "HTTP/1.1 399 Whatever\r\n", ""},
        {404, "HTTP/1.1 404 Not Found\r\n", "404 Not Found"},
        // The server's own phrase wins over the table's.
        {404, "HTTP/1.1 404 Sayfa Yok\r\n", "404 Sayfa Yok"},
        {500, "HTTP/1.0 500 Internal Server Error\n", "500 Internal Server Error"},
        // HTTP/2 status lines carry no phrase.
        {404, "HTTP/2 404 \r\n", "404 Not Found"},
        {503, "HTTP/2 503\r\n", "503 Service Unavailable"},
        {429, "", "429 Too Many Requests"},
        // Nothing to name it by: the digits alone.
        {499, "HTTP/2 499 \r\n", "499"},
        // A phrase in bytes that are not UTF-8 is repaired, not passed on.
        {400, "HTTP/1.1 400 K\xF6t\xFC\r\n", "400 K\xEF\xBF\xBDt\xEF\xBF\xBD"},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(statusErrorText(c.status, c.statusLine), c.error)
            << c.status << " " << c.statusLine;
    }
}

}  // namespace
}  // namespace velora::platform
