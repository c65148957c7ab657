#pragma once

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <string>

#include "quiz-server/http/engine/server_limits.h"

namespace velora::quiz_server {

// Why a request was not read to its end, as the client is told.
enum class RequestRefusal { None, TargetTooLong, TooManyHeaders, UnknownTransferCoding };

// Reads one request and keeps only what the routes and the access log use:
// the method, the target, the headers below, the forwarding header a trusted
// proxy adds and the small body a maintainer's form sends. Other header
// values are looked at by the parser (Connection, lengths) but not stored.
class RequestParser final : public boost::beast::http::basic_parser<true> {
  public:
    explicit RequestParser(const ServerLimits& limits);

    const std::string& method() const { return method_; }
    // In origin form: an absolute-form target ("http://host/path?query") is
    // taken as its path and query, as every server must.
    const std::string& target() const { return target_; }
    // The last X-Forwarded-For line's value; empty without one.
    const std::string& forwardedFor() const { return forwardedFor_; }
    // The last X-Forwarded-Proto line's value, blanks trimmed; empty without one.
    const std::string& forwardedProto() const { return forwardedProto_; }
    int version() const { return version_; }
    const std::string& userAgent() const { return userAgent_; }
    const std::string& referer() const { return referer_; }
    // The maintainer's password rides in it: it goes to the routes and nowhere else.
    const std::string& authorization() const { return authorization_; }
    // A header sent more than once is taken whole, its values joined by commas.
    const std::string& acceptEncoding() const { return acceptEncoding_; }
    const std::string& ifNoneMatch() const { return ifNoneMatch_; }
    // What a state-changing form is checked by; empty when not sent.
    const std::string& origin() const { return origin_; }
    const std::string& host() const { return host_; }
    const std::string& contentType() const { return contentType_; }
    // The body as sent, chunks joined; the body limit bounds it.
    const std::string& body() const { return body_; }
    RequestRefusal refusal() const { return refusal_; }
    // The read buffer's word that the parser took `bytes` of the request, so
    // the head's limit counts from its first byte however it arrived.
    void taken(std::size_t bytes);

  private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;

    void on_request_impl(boost::beast::http::verb method, string_view methodText,
                         string_view target, int version, error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code&) override {}
    void on_field_impl(boost::beast::http::field name, string_view nameText, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(string_view body, error_code&) override {
        body_.append(body.data(), body.size());
        return body.size();
    }
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override {
        body_.append(body.data(), body.size());
        return body.size();
    }
    void on_finish_impl(error_code&) override {}

    // What the head may still take after `measured` of its bytes.
    void limitHead(std::size_t measured);

    const std::size_t maxHeaderBytes_;
    const std::size_t maxTargetBytes_;
    const std::size_t maxHeaderCount_;
    std::size_t headerCount_ = 0;
    std::size_t takenBytes_ = 0;
    std::string method_;
    std::string target_;
    std::string forwardedFor_;
    std::string forwardedProto_;
    std::string userAgent_;
    std::string referer_;
    std::string authorization_;
    std::string acceptEncoding_;
    std::string ifNoneMatch_;
    std::string origin_;
    std::string host_;
    std::string contentType_;
    std::string body_;
    int version_ = 11;
    RequestRefusal refusal_ = RequestRefusal::None;
};

}  // namespace velora::quiz_server
