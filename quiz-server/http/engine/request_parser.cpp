#include "quiz-server/http/engine/request_parser.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <string>
#include <string_view>

namespace velora::quiz_server {
namespace http = boost::beast::http;
namespace {

// The one body a route reads is a maintainer's small form; every other route is a GET.
constexpr std::uint64_t kMaxBodyBytes = 1024;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "http://host:8080/a?b" → "/a?b", "https://host?b" → "/?b"; any other
// target as it is.
std::string originForm(std::string_view target) {
    const std::size_t scheme = target.find("://");
    if (scheme == std::string_view::npos ||
        !(boost::beast::iequals(target.substr(0, scheme), "http") ||
          boost::beast::iequals(target.substr(0, scheme), "https"))) {
        return std::string(target);
    }
    const std::string_view rest = target.substr(scheme + 3);
    const std::size_t end = rest.find_first_of("/?");
    if (end == std::string_view::npos) {
        return "/";
    }
    return (rest[end] == '?' ? "/" : "") + std::string(rest.substr(end));
}

// Chunked is the one transfer coding the server reads; a body in any other
// could not be told from the next request.
bool onlyChunked(std::string_view codings) {
    bool any = false;
    while (true) {
        const std::size_t comma = codings.find(',');
        const std::string_view coding = trimmed(codings.substr(0, comma));
        if (!coding.empty()) {
            if (any || !boost::beast::iequals(coding, "chunked")) {
                return false;
            }
            any = true;
        }
        if (comma == std::string_view::npos) {
            return any;
        }
        codings.remove_prefix(comma + 1);
    }
}

}  // namespace

RequestParser::RequestParser(const ServerLimits& limits)
    : maxHeaderBytes_(limits.maxHeaderBytes),
      maxTargetBytes_(limits.maxTargetBytes),
      maxHeaderCount_(limits.maxHeaderCount) {
    header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    body_limit(kMaxBodyBytes);
}

void RequestParser::on_request_impl(http::verb, string_view methodText, string_view target,
                                    int version, error_code& ec) {
    method_.assign(methodText.data(), methodText.size());
    version_ = version;
    // Within one piece Beast measures the header lines from the end of the
    // request line, so its bytes come off what they may take: the method,
    // the target, two spaces, "HTTP/1.x" and the line end, the one form Beast
    // reads.
    limitHead(takenBytes_ + methodText.size() + target.size() + 12);
    if (target.size() > maxTargetBytes_) {
        refusal_ = RequestRefusal::TargetTooLong;
        ec = http::error::bad_target;
        return;
    }
    target_ = originForm(std::string_view(target.data(), target.size()));
}

void RequestParser::taken(std::size_t bytes) {
    if (!is_header_done()) {
        takenBytes_ += bytes;
        limitHead(takenBytes_);
    }
}

void RequestParser::limitHead(std::size_t measured) {
    header_limit(
        static_cast<std::uint32_t>(maxHeaderBytes_ > measured ? maxHeaderBytes_ - measured : 0));
}

void RequestParser::on_field_impl(http::field name, string_view nameText, string_view value,
                                  error_code& ec) {
    if (++headerCount_ > maxHeaderCount_) {
        refusal_ = RequestRefusal::TooManyHeaders;
        ec = http::error::header_limit;
        return;
    }
    switch (name) {
        case http::field::transfer_encoding:
            if (!onlyChunked(std::string_view(value.data(), value.size()))) {
                refusal_ = RequestRefusal::UnknownTransferCoding;
                ec = http::error::bad_transfer_encoding;
            }
            break;
        case http::field::user_agent:
            userAgent_.assign(value.data(), value.size());
            break;
        case http::field::referer:
            referer_.assign(value.data(), value.size());
            break;
        case http::field::authorization:
            authorization_.assign(value.data(), value.size());
            break;
        case http::field::accept_encoding:
            acceptEncoding_.append(acceptEncoding_.empty() ? "" : ",")
                .append(value.data(), value.size());
            break;
        case http::field::if_none_match:
            ifNoneMatch_.append(ifNoneMatch_.empty() ? "" : ",").append(value.data(), value.size());
            break;
        case http::field::origin:
            origin_.assign(trimmed(std::string_view(value.data(), value.size())));
            break;
        case http::field::host:
            host_.assign(trimmed(std::string_view(value.data(), value.size())));
            break;
        case http::field::content_type:
            contentType_.assign(trimmed(std::string_view(value.data(), value.size())));
            break;
        default:
            // Beast has no field code of its own for it.
            if (boost::beast::iequals(nameText, "X-Forwarded-For")) {
                forwardedFor_.assign(value.data(), value.size());
            } else if (boost::beast::iequals(nameText, "X-Forwarded-Proto")) {
                forwardedProto_.assign(trimmed(std::string_view(value.data(), value.size())));
            }
            break;
    }
}

}  // namespace velora::quiz_server
