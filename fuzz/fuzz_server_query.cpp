// The quiz server's query decoding, against the game's escaping: parameters
// the game escapes decode on the server to exactly the text the game meant
// (its UTF-8 repair), and the server's UTF-8 check agrees with that repair.
// Raw query text of any shape is decoded or refused without harm.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "protocol/query_escape.h"
#include "quiz-server/http/query_text.h"
#include "text/utf8.h"

namespace {

using velora::fuzz::check;
using velora::quiz_server::Query;

void checkRawQuery(const std::string& raw) {
    const auto parsed = Query::parse(raw);
    const auto fromTarget = Query::fromTarget("/dorvak/display.php?" + raw);
    check(parsed.index() == fromTarget.index(), "a target's query decodes as the query alone");
    check(velora::text::isValidUtf8(raw) == (velora::text::toValidUtf8(raw) == raw),
          "the server's UTF-8 check agrees with the game's repair");
}

void checkEscapedParameters(FuzzedDataProvider& input) {
    using velora::protocol::queryEscape;
    using velora::text::toValidUtf8;
    std::map<std::string, std::string> meant;
    std::string query;
    while (input.remaining_bytes() > 0) {
        const std::string key = input.ConsumeRandomLengthString(32);
        const std::string value = input.ConsumeRandomLengthString(256);
        if (!meant.emplace(toValidUtf8(key), toValidUtf8(value)).second) {
            continue;
        }
        if (!query.empty()) {
            query += '&';
        }
        query += queryEscape(key) + '=' + queryEscape(value);
    }
    const auto parsed = Query::parse(query);
    check(std::holds_alternative<Query>(parsed), "escaped parameters decode");
    const Query& decoded = std::get<Query>(parsed);
    for (const auto& [key, value] : meant) {
        const auto got = decoded.get(key);
        check(got.has_value() && *got == value, "an escaped parameter decodes to the meant text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkRawQuery(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    checkEscapedParameters(input);
    return 0;
}
