#include "protocol/board_reply.h"

#include <algorithm>

namespace velora::protocol {

std::string boardSafeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        switch (c) {
            case kFieldSeparator:
            case kEntrySeparator:
            case '\r':
            case '\n':
            case '\v':
            case '\f':
                out.push_back(' ');
                continue;
            default:
                break;
        }
        const std::string_view rest = name.substr(i);
        // These line ends take two or three bytes in UTF-8; the index skips the remaining ones, so
        // the whole sequence becomes a single blank.
        if (rest.starts_with("\xC2\x85")) {
            out.push_back(' ');
            i += 1;
        } else if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) {
            out.push_back(' ');
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string formatBoard(const std::vector<BoardEntry>& entries) {
    std::string out;
    for (const auto& entry : entries) {
        if (!out.empty()) {
            out.push_back(kEntrySeparator);
        }
        out.append(boardSafeName(entry.name)).push_back(kFieldSeparator);
        out.append(std::to_string(entry.score));
    }
    return out;
}

void splitKeepingEmpty(std::string_view text, char separator,
                       std::vector<std::string_view>& pieces) {
    pieces.clear();
    while (true) {
        const std::size_t at = text.find(separator);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return;
        }
        // A separator at the very end leaves an empty text here, and the next pass adds it as the
        // last piece before returning.
        text.remove_prefix(at + 1);
    }
}

bool PieceCutter::next(std::size_t most, std::vector<std::string_view>& pieces) {
    pieces.clear();
    while (!done_ && pieces.size() < std::max<std::size_t>(most, 1)) {
        const std::size_t at = rest_.find(separator_);
        pieces.emplace_back(rest_.substr(0, at));
        if (at == std::string_view::npos) {
            done_ = true;
        } else {
            rest_.remove_prefix(at + 1);
        }
    }
    return !pieces.empty();
}

}  // namespace velora::protocol
