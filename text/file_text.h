#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velora::text {

// Everything in the file, byte for byte; nothing when it cannot be opened or
// a read fails part way (a folder, an unreadable file, an I/O error).
std::optional<std::string> readFileText(const std::filesystem::path& path);

}  // namespace velora::text
