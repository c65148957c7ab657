#include "platform/json/json_record.h"

#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace velora::platform {
namespace {

using Json = nlohmann::json;
using Value = std::variant<std::monostate, std::int32_t, std::string>;

// "-12" and "7" as the numbers they write; nothing else (no blanks, signs
// other than a leading "-", exponents or fractions).
std::optional<std::int32_t> decimalInt32(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 20) {
        return std::nullopt;
    }
    std::int64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
        if (n > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    n = negative ? -n : n;
    if (n < std::numeric_limits<std::int32_t>::min() ||
        n > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(n);
}

std::optional<std::int32_t> asInt32(const Json& value) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(kMax)) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < kMin || n > kMax) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(n);
    }
    if (const auto* text = value.get_ptr<const Json::string_t*>()) {
        return decimalInt32(*text);
    }
    return std::nullopt;
}

// The value for one field, or nullopt when the member cannot go into it.
std::optional<Value> valueFor(const JsonField& field, const Json& member) {
    if (std::holds_alternative<std::int32_t*>(field.target)) {
        if (auto n = asInt32(member)) {
            return Value(*n);
        }
        return std::nullopt;
    }
    if (const auto* text = member.get_ptr<const Json::string_t*>()) {
        return Value(*text);
    }
    return std::nullopt;
}

void store(const JsonField& field, Value& value) {
    if (auto* n = std::get_if<std::int32_t>(&value)) {
        *std::get<std::int32_t*>(field.target) = *n;
    } else if (auto* text = std::get_if<std::string>(&value)) {
        *std::get<std::string*>(field.target) = std::move(*text);
    }
}

// The parser takes a NUL byte for the end of the text and would accept
// whatever came before it; no JSON text holds one. Without exceptions a
// parse error gives a discarded value, which is not an object.
Json parsed(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return Json(Json::value_t::discarded);
    }
    return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

// One record from a parsed object; nothing written unless all of it reads.
JsonRecordResult readRecord(const Json& document, std::span<const JsonField> fields) {
    if (!document.is_object()) {
        return JsonRecordResult::NotAnObject;
    }
    std::vector<Value> values(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto member = document.find(fields[i].name);
        if (member == document.end() || member->is_null()) {
            continue;
        }
        auto value = valueFor(fields[i], *member);
        if (!value) {
            return JsonRecordResult::WrongMember;
        }
        values[i] = std::move(*value);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        store(fields[i], values[i]);
    }
    return JsonRecordResult::Read;
}

}  // namespace

JsonRecordResult readJsonRecord(std::string_view text, std::span<const JsonField> fields) noexcept {
    try {
        return readRecord(parsed(text), fields);
    } catch (const std::exception&) {
        // Parsing without exceptions leaves running out of memory on a huge
        // body; it reads like any other body that cannot be read.
        return JsonRecordResult::NotAnObject;
    }
}

bool readJsonRecords(std::string_view text, std::string_view name,
                     std::span<const JsonField> fields,
                     const std::function<void(JsonRecordResult)>& each) noexcept {
    try {
        const Json document = parsed(text);
        if (!document.is_object()) {
            return false;
        }
        const auto member = document.find(name);
        if (member == document.end() || !member->is_array()) {
            return false;
        }
        for (const Json& element : *member) {
            each(readRecord(element, fields));
        }
        return true;
    } catch (const std::exception&) {
        // As in readJsonRecord: out of memory reads as a text that is not one.
        return false;
    }
}

}  // namespace velora::platform
