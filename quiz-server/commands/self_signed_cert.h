#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::quiz_server {

struct PemPair {
    std::string certificate;
    std::string privateKey;
};

// A self-signed certificate valid for "localhost", 127.0.0.1 and the host's
// `names` (each as tlsSubjectName() gives it), with a fresh P-256 key.
// Throws when OpenSSL fails.
PemPair makeSelfSignedCertificate(int validDays, const std::vector<std::string>& names = {});

// A host's name or address as the certificate's subject names take it
// ("DNS:quiz.example", "IP:192.0.2.10"), or nullopt for a text that is
// neither, so nothing else can get into the extension's text.
std::optional<std::string> tlsSubjectName(std::string_view name);

// True when both files hold PEM that OpenSSL reads and the certificate belongs
// to the key: what is left of an interrupted `init` is kept only then.
bool isMatchingPemPair(const std::filesystem::path& certificate,
                       const std::filesystem::path& privateKey);

}  // namespace velora::quiz_server
