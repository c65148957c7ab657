/*
 * Turns an HTTP status and the server's raw status line into a short error text. statusErrorText
 * prefers the phrase cut from the line and falls back to the fixed table when the line gives none.
 * The functions share no mutable state, and an empty text means "nothing found" or, from
 * statusErrorText, "no error".
 */
#include "platform/http/http_status.h"

#include <utility>

#include "text/utf8.h"

namespace velora::platform {
namespace {

// The phrases are literals, so a view of one stays valid for the whole run. The search is linear
// and does not rely on the order.
constexpr std::pair<long, std::string_view> kPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

std::string_view trimLineEnd(std::string_view text) {
    // Takes off "\r\n", a lone "\n" or a longer run alike; the empty check must come first, as
    // back() needs a character.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string_view standardReasonPhrase(long status) {
    for (const auto& [code, phrase] : kPhrases) {
        if (code == status) {
            return phrase;
        }
    }
    // A code not in the table, such as 306 or 599, ends here.
    return {};
}

std::string reasonFromStatusLine(std::string_view statusLine) {
    std::string_view line = trimLineEnd(statusLine);
    // "HTTP/x.y", a blank, three digits, a blank, then the phrase (which may
    // itself hold blanks).
    const std::size_t afterVersion = line.find(' ');
    if (afterVersion == std::string_view::npos) {
        return {};
    }
    line.remove_prefix(afterVersion + 1);
    const std::size_t afterCode = line.find(' ');
    // "HTTP/2 404" leaves "404" here, with no second blank and so no phrase. The digits are
    // skipped without being checked.
    if (afterCode == std::string_view::npos) {
        return {};
    }
    line.remove_prefix(afterCode + 1);
    // A phrase made only of blanks becomes empty, which lets the caller fall back to the table.
    while (!line.empty() && line.back() == ' ') {
        line.remove_suffix(1);
    }
    // The phrase reaches the log and the screen's controller; a server may
    // send any bytes in it.
    return text::toValidUtf8(line);
}

// The number shown comes from the status argument, not from the line. With 404, "HTTP/2 404 \r\n"
// yields no phrase, so the table completes "404 Not Found".
std::string statusErrorText(long status, std::string_view statusLine) {
    if (status < 400) {
        return {};
    }
    std::string phrase = reasonFromStatusLine(statusLine);
    if (phrase.empty()) {
        phrase = standardReasonPhrase(status);
    }
    std::string text = std::to_string(status);
    // The blank is added only with a phrase, so 599 without one gives "599" and no trailing blank.
    if (!phrase.empty()) {
        text += ' ';
        text += phrase;
    }
    return text;
}

}  // namespace velora::platform
