// quiz-server/commands: the commands besides serve (init, set-password,
// migrate), a file each, and the certificate init makes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velora::quiz_server {

// A fresh signing key: 14 lowercase letters from the system's secure random source.
std::string generateSigningKey();

// Creates a data directory: the database, a signing key (owner-only), and a
// self-signed certificate with its private key (owner-only) for local HTTPS.
// Refuses a directory that already holds a signing key, so a key is never
// replaced; finishes one that an interrupted run left without a key. The
// certificate also names the host's `tlsNames` (names or addresses).
void initDataDir(const std::filesystem::path& root, const std::vector<std::string>& tlsNames = {});

// Whether `root` is a data directory that `init` finished (it holds a key).
bool isInitialised(const std::filesystem::path& root);

}  // namespace velora::quiz_server
