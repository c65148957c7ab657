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
};

// 14 lowercase ASCII letters, the form the game's key takes.
bool isValidSigningKey(std::string_view key);

// Reads and checks the key; throws with a message that never holds the key.
std::string readSigningKey(const DataDir& dir);

// Creates a new file readable and writable by its owner only; fails if it exists.
void writeOwnerOnlyFile(const std::filesystem::path& file, std::string_view content);

// Creates a new file with the usual permissions; fails if it exists.
void writeNewFile(const std::filesystem::path& file, std::string_view content);

}  // namespace velora::quiz_server
