#pragma once

#include <filesystem>
#include <optional>

#include "quiz-server/http/http_message.h"
#include "quiz-server/storage/rate_limiter.h"

namespace velora::quiz_server {

// Lets a request through to the maintainer pages when it carries the
// maintainer password (HTTP basic authentication, any user name). The
// password is taken only over TLS or from the machine itself (a proxy in
// front of the server), so it never crosses a network in clear; it is never
// logged. Each check costs a PBKDF2 hash, so the checks an address may ask
// for are limited.
class MaintainerGate {
  public:
    // `passwordFile` holds the record set-password wrote; it is read at each
    // check, so a new password counts at once. Without one, nobody gets in.
    explicit MaintainerGate(std::optional<std::filesystem::path> passwordFile);

    // True when the request may see the pages; otherwise `res` says why.
    bool admit(const HttpRequest& req, HttpReply& res);
    // The same, but the machine itself needs no password: a scraper of the
    // server's figures runs beside it and has no password to give.
    bool admitMachineOrPassword(const HttpRequest& req, HttpReply& res);

  private:
    static constexpr int kChecksPerMinute = 20;

    const std::optional<std::filesystem::path> passwordFile_;
    RateLimiter checks_{kChecksPerMinute};
};

}  // namespace velora::quiz_server
