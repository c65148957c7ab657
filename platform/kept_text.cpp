#include "platform/kept_text.h"

#include <fstream>
#include <system_error>

namespace velora::platform {

std::optional<std::string> MemoryKeptText::read(std::size_t maxBytes) const {
    if (!text_ || text_->size() > maxBytes) {
        return std::nullopt;
    }
    return text_;
}

void MemoryKeptText::write(const std::string& text) {
    text_ = text;
}

std::optional<std::string> FileKeptText::read(std::size_t maxBytes) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // One byte past the cap is enough to tell an oversized file, however
    // large it has grown.
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > maxBytes) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

void FileKeptText::write(const std::string& text) {
    std::filesystem::path written = path_;
    written += ".tmp";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(written, ignored);
            return;
        }
    }
    std::error_code failed;
    std::filesystem::rename(written, path_, failed);
    if (failed) {
        std::filesystem::remove(written, failed);
    }
}

}  // namespace velora::platform
