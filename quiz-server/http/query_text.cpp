#include "quiz-server/http/query_text.h"

#include "protocol/query_escape.h"

namespace velora::quiz_server {

std::variant<Query, std::string> Query::fromTarget(std::string_view target) {
    const auto mark = target.find('?');
    return parse(mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1));
}

std::variant<Query, std::string> Query::parse(std::string_view query) {
    Query result;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (piece.empty()) {
            continue;
        }
        const auto eq = piece.find('=');
        auto key = protocol::queryUnescape(piece.substr(0, eq));
        auto value = protocol::queryUnescape(eq == std::string_view::npos ? std::string_view{}
                                                                          : piece.substr(eq + 1));
        if (!key || !value) {
            return std::string("malformed escape");
        }
        if (!result.values_.emplace(std::move(*key), std::move(*value)).second) {
            return std::string("repeated parameter");
        }
    }
    return result;
}

std::optional<std::string_view> Query::get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string decodedPath(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const int hi =
            path[i] == '%' && i + 2 < path.size() ? protocol::hexDigitValue(path[i + 1]) : -1;
        const int lo = hi >= 0 ? protocol::hexDigitValue(path[i + 2]) : -1;
        if (lo >= 0) {
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(path[i]);
        }
    }
    return out;
}

}  // namespace velora::quiz_server
