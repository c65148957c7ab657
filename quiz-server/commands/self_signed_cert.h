#pragma once

#include <filesystem>
#include <string>

namespace velora::quiz_server {

struct PemPair {
    std::string certificate;
    std::string privateKey;
};

// A self-signed certificate for local serving, valid for "localhost" and
// 127.0.0.1, with a fresh P-256 key. Throws when OpenSSL fails.
PemPair makeSelfSignedCertificate(int validDays);

// True when both files hold PEM that OpenSSL reads and the certificate belongs
// to the key: what is left of an interrupted `init` is kept only then.
bool isMatchingPemPair(const std::filesystem::path& certificate,
                       const std::filesystem::path& privateKey);

}  // namespace velora::quiz_server
