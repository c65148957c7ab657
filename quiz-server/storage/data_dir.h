#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velora::quiz_server {

// The files of a data directory made by `quiz-server init`.
struct DataDir {
    std::filesystem::path root;

    std::filesystem::path database() const { return root / "quiz.db"; }
    std::filesystem::path signingKey() const { return root / "signing-key"; }
    std::filesystem::path tlsCertificate() const { return root / "tls-cert.pem"; }
    std::filesystem::path tlsPrivateKey() const { return root / "tls-key.pem"; }
    std::filesystem::path accessLog() const { return root / "access.log"; }
    std::filesystem::path maintainerPassword() const { return root / "maintainer-password"; }
};

// 14 lowercase ASCII letters, the form the game's key takes.
bool isValidSigningKey(std::string_view key);

// Reads and checks the key; throws with a message that never holds the key.
std::string readSigningKey(const DataDir& dir);

// Writes the whole file under a temporary name beside it (`NAME.tmp`), syncs
// it and renames it over `file`: a crash leaves the old file or the new one,
// never part of one. `mode` is exact, whatever the umask.
void replaceFile(const std::filesystem::path& file, std::string_view content, unsigned mode);

// Warns on stderr when users other than the owner may read the file.
void warnIfReadableByOthers(const std::filesystem::path& file);

}  // namespace velora::quiz_server
