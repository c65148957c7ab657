#include "quiz-server/log/access_log_line.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace velora::quiz_server {
namespace {

// A user agent can fill a whole header; the start of it says enough.
constexpr std::size_t kMaxQuotedBytes = 256;

void appendNumber(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A decoded path may hold line ends or other control bytes; they must not be
// able to forge a log line, nor a blank a field.
void appendPrintable(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F || c == ' ' ? '?' : c;
    }
}

// In quotes, as the combined format writes its fields: a quote or backslash
// escaped, any other byte outside printable ASCII as \xHH, so no cut can
// split a character. Empty is "-".
void appendQuoted(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += "\"-\"";
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : text.substr(0, kMaxQuotedBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
            out.append(escaped, sizeof escaped);
        } else {
            out += c;
        }
    }
    out += text.size() > kMaxQuotedBytes ? "...\"" : "\"";
}

// A log writes many lines a second: each thread writes a second's text once
// and reuses it for every line in that second.
class SecondText {
  public:
    using Format = std::size_t (*)(char*, std::size_t, const std::tm&);

    explicit SecondText(Format format) : format_(format) {}

    std::string_view of(std::time_t second) {
        if (second != second_) {
            std::tm tm{};
            gmtime_r(&second, &tm);
            size_ = format_(text_, sizeof text_, tm);
            second_ = second;
        }
        return {text_, size_};
    }

  private:
    Format format_;
    std::time_t second_ = -1;
    char text_[40] = {};
    std::size_t size_ = 0;
};

std::size_t isoSecond(char* buffer, std::size_t size, const std::tm& tm) {
    return std::strftime(buffer, size, "%Y-%m-%dT%H:%M:%S", &tm);
}

// [10/Oct/2000:13:55:36 +0000]: English month names, whatever the locale.
std::size_t commonLogSecond(char* buffer, std::size_t size, const std::tm& tm) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int used =
        std::snprintf(buffer, size, "[%02d/%s/%04d:%02d:%02d:%02d +0000]", tm.tm_mday,
                      kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return used > 0 ? static_cast<std::size_t>(used) : 0;
}

void appendIsoTime(std::string& out, std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    thread_local SecondText seconds(isoSecond);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    out += seconds.of(system_clock::to_time_t(now));
    const char fraction[] = {'.', static_cast<char>('0' + millis / 100),
                             static_cast<char>('0' + millis / 10 % 10),
                             static_cast<char>('0' + millis % 10), 'Z'};
    out.append(fraction, sizeof fraction);
}

void appendCommonLogTime(std::string& out, std::chrono::system_clock::time_point now) {
    thread_local SecondText seconds(commonLogSecond);
    out += seconds.of(std::chrono::system_clock::to_time_t(now));
}

// Milliseconds with three decimals; "-" for a request that was never read.
void appendMilliseconds(std::string& out, const HttpRequest& req,
                        std::chrono::steady_clock::time_point replied) {
    if (req.started == std::chrono::steady_clock::time_point{}) {
        out += '-';
        return;
    }
    const long long micros =
        std::chrono::duration_cast<std::chrono::microseconds>(replied - req.started).count();
    if (micros < 0) {
        out += '-';
    }
    const long long magnitude = micros < 0 ? -micros : micros;
    appendNumber(out, magnitude / 1000);
    const auto part = static_cast<int>(magnitude % 1000);
    const char fraction[] = {'.', static_cast<char>('0' + part / 100),
                             static_cast<char>('0' + part / 10 % 10),
                             static_cast<char>('0' + part % 10)};
    out.append(fraction, sizeof fraction);
}

void appendSimpleLine(std::string& out, const HttpRequest& req, const HttpReply& res,
                      std::chrono::system_clock::time_point now,
                      std::chrono::steady_clock::time_point replied) {
    appendIsoTime(out, now);
    out += ' ';
    appendPrintable(out, req.remoteAddress);
    out += ' ';
    appendPrintable(out, req.method);
    out += ' ';
    appendPrintable(out, req.path);
    out += ' ';
    appendNumber(out, res.status);
    out += ' ';
    appendNumber(out, static_cast<long long>(res.bodyText().size()));
    out += ' ';
    appendMilliseconds(out, req, replied);
    out += ' ';
    appendQuoted(out, req.userAgent);
    out += '\n';
}

// The request line without its query; "-" for a request that was never read.
void appendRequestLine(std::string& out, const HttpRequest& req) {
    if (req.method == "-") {
        out += "\"-\"";
        return;
    }
    std::string line = req.method + ' ' + req.path + " HTTP/";
    appendNumber(line, req.version / 10);
    line += '.';
    appendNumber(line, req.version % 10);
    appendQuoted(out, line);
}

void appendCombinedLine(std::string& out, const HttpRequest& req, const HttpReply& res,
                        std::chrono::system_clock::time_point now) {
    appendPrintable(out, req.remoteAddress);
    out += " - - ";
    appendCommonLogTime(out, now);
    out += ' ';
    appendRequestLine(out, req);
    out += ' ';
    appendNumber(out, res.status);
    out += ' ';
    if (res.bodyText().empty()) {
        out += '-';
    } else {
        appendNumber(out, static_cast<long long>(res.bodyText().size()));
    }
    out += ' ';
    appendQuoted(out, req.referer);
    out += ' ';
    appendQuoted(out, req.userAgent);
    out += '\n';
}

}  // namespace

void appendAccessLogLine(std::string& out, AccessLogFormat format, const HttpRequest& req,
                         const HttpReply& res, std::chrono::system_clock::time_point now,
                         std::chrono::steady_clock::time_point replied) {
    if (format == AccessLogFormat::Combined) {
        appendCombinedLine(out, req, res, now);
    } else {
        appendSimpleLine(out, req, res, now, replied);
    }
}

std::string accessLogLine(AccessLogFormat format, const HttpRequest& req, const HttpReply& res,
                          std::chrono::system_clock::time_point now,
                          std::chrono::steady_clock::time_point replied) {
    std::string line;
    appendAccessLogLine(line, format, req, res, now, replied);
    return line;
}

}  // namespace velora::quiz_server
