#include "text/file_text.h"

#include <cstdio>
#include <memory>

namespace velora::text {

std::optional<std::string> readFileText(const std::filesystem::path& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    char chunk[64 * 1024];
    // Read to the end rather than trusting a size: files under /proc and
    // pipes tell none.
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        text.append(chunk, got);
    }
    if (std::ferror(file.get()) != 0) {
        return std::nullopt;
    }
    return text;
}

}  // namespace velora::text
