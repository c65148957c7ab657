#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velora::quiz_server {

// The maintainer password is kept only as a salted PBKDF2-HMAC-SHA256 hash,
// one line: `pbkdf2-sha256$ITERATIONS$SALT$HASH`, salt and hash in hex.

// Shorter ones are refused: the password guards the pages over the network.
inline constexpr std::size_t kMinPasswordLength = 8;

// What current advice asks of PBKDF2-HMAC-SHA256: about a third of a second
// of one core per check.
inline constexpr int kPasswordIterations = 600000;

// A record for `password` with a fresh salt from the secure random source.
std::string hashPassword(std::string_view password, int iterations = kPasswordIterations);

// Whether `password` is the one `record` was made from. The hashes are
// compared in constant time; a record of another form matches nothing.
bool passwordMatches(std::string_view record, std::string_view password);

// Writes the record for `password` to `file` (owner-only), replacing any.
void storePassword(const std::filesystem::path& file, std::string_view password);

// The record in `file`; nothing when there is none (no password set).
std::optional<std::string> readPasswordRecord(const std::filesystem::path& file);

}  // namespace velora::quiz_server
