#pragma once

#include <string>

namespace velora::quiz_server {

struct PemPair {
    std::string certificate;
    std::string privateKey;
};

// A self-signed certificate for local serving, valid for "localhost" and
// 127.0.0.1, with a fresh P-256 key. Throws when OpenSSL fails.
PemPair makeSelfSignedCertificate(int validDays);

}  // namespace velora::quiz_server
