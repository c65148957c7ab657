// quiz-server/commands: the commands besides serve (init, set-password,
// migrate), a file each, and the certificate init makes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velora::quiz_server {

// A fresh signing key: 14 lowercase letters from the system's secure random source.
std::string generateSigningKey();

// Creates a data directory: the database, a signing key (owner-only), and a
// self-signed certificate with its private key (owner-only) for local HTTPS.
// Refuses a directory that already holds a signing key, so a key is never
// replaced; finishes one that an interrupted run left without a key. The
// certificate also names the host's `tlsNames` (names or addresses). The
// signing key is `signingKey` where given (the one the instances of a shared
// database already sign with), a fresh one otherwise.
void initDataDir(const std::filesystem::path& root, const std::vector<std::string>& tlsNames = {},
                 const std::optional<std::string>& signingKey = std::nullopt);

// The signing key the instances of the PostgreSQL database at `url` share.
// Throws when none has served on it yet, or its key is not one a data
// directory could hold.
std::string sharedSigningKey(const std::string& url);

// Whether `root` is a data directory that `init` finished (it holds a key).
bool isInitialised(const std::filesystem::path& root);

}  // namespace velora::quiz_server
