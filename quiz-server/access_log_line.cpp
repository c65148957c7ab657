#include "quiz-server/access_log_line.h"

#include <cstdio>
#include <ctime>
#include <string_view>

namespace velora::quiz_server {
namespace {

// A user agent can fill a whole header; the start of it says enough.
constexpr std::size_t kMaxQuotedBytes = 256;

// A decoded path may hold line ends or other control bytes; they must not be
// able to forge a log line, nor a blank a field.
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == ' ') {
            c = '?';
        }
    }
    return out;
}

// In quotes, as the combined format writes its fields: a quote or backslash
// escaped, any other byte outside printable ASCII as \xHH, so no cut can
// split a character. Empty is "-".
std::string quoted(std::string_view text) {
    if (text.empty()) {
        return "\"-\"";
    }
    std::string out = "\"";
    const bool cut = text.size() > kMaxQuotedBytes;
    for (const char c : text.substr(0, kMaxQuotedBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + (cut ? "...\"" : "\"");
}

std::tm utc(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return tm;
}

std::string isoTime(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const std::tm tm = utc(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    char buffer[40];
    const std::size_t used = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buffer + used, sizeof buffer - used, ".%03dZ", static_cast<int>(millis));
    return buffer;
}

// [10/Oct/2000:13:55:36 +0000]: English month names, whatever the locale.
std::string commonLogTime(std::chrono::system_clock::time_point now) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm tm = utc(now);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "[%02d/%s/%04d:%02d:%02d:%02d +0000]", tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::string milliseconds(const HttpRequest& req, std::chrono::steady_clock::time_point replied) {
    if (req.started == std::chrono::steady_clock::time_point{}) {
        return "-";
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(replied - req.started).count();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(micros) / 1000.0);
    return buffer;
}

std::string simpleLine(const HttpRequest& req, const HttpReply& res,
                       std::chrono::system_clock::time_point now,
                       std::chrono::steady_clock::time_point replied) {
    return isoTime(now) + ' ' + printable(req.remoteAddress) + ' ' + printable(req.method) + ' ' +
           printable(req.path) + ' ' + std::to_string(res.status) + ' ' +
           std::to_string(res.body.size()) + ' ' + milliseconds(req, replied) + ' ' +
           quoted(req.userAgent) + '\n';
}

// The request line without its query; "-" for a request that was never read.
std::string requestLine(const HttpRequest& req) {
    if (req.method == "-") {
        return "\"-\"";
    }
    const std::string line = req.method + ' ' + req.path + " HTTP/" +
                             std::to_string(req.version / 10) + '.' +
                             std::to_string(req.version % 10);
    return quoted(line);
}

std::string combinedLine(const HttpRequest& req, const HttpReply& res,
                         std::chrono::system_clock::time_point now) {
    const std::string bytes = res.body.empty() ? "-" : std::to_string(res.body.size());
    return printable(req.remoteAddress) + " - - " + commonLogTime(now) + ' ' + requestLine(req) +
           ' ' + std::to_string(res.status) + ' ' + bytes + ' ' + quoted(req.referer) + ' ' +
           quoted(req.userAgent) + '\n';
}

}  // namespace

std::string accessLogLine(AccessLogFormat format, const HttpRequest& req, const HttpReply& res,
                          std::chrono::system_clock::time_point now,
                          std::chrono::steady_clock::time_point replied) {
    return format == AccessLogFormat::Combined ? combinedLine(req, res, now)
                                               : simpleLine(req, res, now, replied);
}

}  // namespace velora::quiz_server
