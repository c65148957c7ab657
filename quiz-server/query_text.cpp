#include "quiz-server/query_text.h"

#include "protocol/query_escape.h"

namespace velora::quiz_server {

std::variant<Query, std::string> Query::fromTarget(std::string_view target) {
    // The first question mark ends the path; later ones belong to the query. A target without one
    // gives an empty Query and no error.
    const auto mark = target.find('?');
    return parse(mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1));
}

std::variant<Query, std::string> Query::parse(std::string_view query) {
    Query result;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        // Stray separators are skipped: "a=1&&b" gives a with "1" and b with an empty value.
        if (piece.empty()) {
            continue;
        }
        // Only the first equals sign splits, so "a=b=c" gives a the value "b=c".
        const auto eq = piece.find('=');
        auto key = protocol::queryUnescape(piece.substr(0, eq));
        auto value = protocol::queryUnescape(eq == std::string_view::npos ? std::string_view{}
                                                                          : piece.substr(eq + 1));
        if (!key || !value) {
            return std::string("malformed escape");
        }
        // Keys are compared after decoding, so "a=1&%61=2" counts as repeated.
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
    // The view points into this Query and is valid only as long as it lives.
    return it->second;
}

}  // namespace velora::quiz_server
